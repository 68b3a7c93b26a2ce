#include "arith/factorization.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <random>

#include "arith/prime_runs.h"
#include "arith/primes.h"
#include "error_print.h"
#include "primes.h"
#include "reference.h"
#include "text/error.h"

namespace orvanta {
namespace {

using testing_support::primeList;

// The check runs the test window's instance, as the main window does; it records what it tested.
class FactorizationTest : public testing::Test {
protected:
    void factorize(const std::string& entry, const LineList& database) {
        tested.clear();
        factorization.run(entry, database, [this](Candidate factor) {
            tested.push_back(factor);
            Cislo = factor;
            return otestuj.run();
        });
    }

    std::string factors() const { return std::string(factorization.RozkladMemo.text()); }
    // The factors named as no prime, between commas.
    std::string notPrime() const {
        std::string named;
        for (const std::string& factor : factorization.notPrime) {
            named += (named.empty() ? "" : ",") + factor;
        }
        return named;
    }

    Candidate Cislo = 0;
    RemainderScan otestuj{Cislo};
    Factorization factorization;
    std::vector<Candidate> tested;
};

struct FactorCase {
    const char* entry;
    int databaseBound;
    const char* result;
    const char* notPrime;
};

class FactorizesOverADatabase : public FactorizationTest,
                                public testing::WithParamInterface<FactorCase> {};

TEST_P(FactorizesOverADatabase, ResultAndTheFactorsNamedAsNoPrime) {
    factorize(GetParam().entry, primeList(GetParam().databaseBound));
    EXPECT_EQ(factorization.result, GetParam().result);
    EXPECT_EQ(notPrime(), GetParam().notPrime);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FactorizesOverADatabase,
    testing::Values(FactorCase{"360", 100, "2*2*2*3*3*5", ""}, FactorCase{"2", 100, "2", ""},
                    FactorCase{"97", 100, "97", ""}, FactorCase{"1", 100, "1", "1"},
                    FactorCase{"10403", 100, "10403", "10403"},
                    FactorCase{"20806", 100, "2*10403", "10403"},
                    FactorCase{"999999937", 100, "999999937", ""},
                    FactorCase{"999999999", 100000, "3*3*3*3*37*333667", ""},
                    FactorCase{"223092870", 100000, "2*3*5*7*11*13*17*19*23", ""},
                    FactorCase{"999634589", 100000, "31607*31627", ""},
                    FactorCase{"999634589", 1000, "999634589", "999634589"},
                    FactorCase{"-12", 100, "2*2*3*-1", ""}, FactorCase{"0", 100, "0", ""},
                    FactorCase{"05", 100, "5", ""}));

TEST_F(FactorizationTest, TestsEveryFactorAboveTwoInListOrder) {
    factorize("360", primeList(100));
    EXPECT_EQ(factors(), "2\r\n2\r\n2\r\n3\r\n3\r\n5\r\n");
    EXPECT_EQ(tested, (std::vector<Candidate>{3, 3, 5}));
    EXPECT_EQ(Cislo, 5);
}

bool compositeByTrialDivision(std::int64_t n) {
    for (std::int64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return true;
        }
    }
    return false;
}

// Over the consecutive primes, the whole list or the first few, the factors of nine-digit numbers
// multiply back to the number and those named as no prime are exactly the composite ones, by a
// trial division that shares nothing with the program's primality test.
TEST_F(FactorizationTest, OverTheConsecutivePrimesNamesExactlyTheCompositeFactors) {
    std::mt19937 random(23);
    for (int bound : {100, 1000, 100000}) {
        const LineList database = primeList(bound);
        for (int k = 0; k < 3000; ++k) {
            const std::int64_t n = 100000000 + static_cast<std::int64_t>(random() % 900000000);
            const std::int64_t number = k % 5 == 0 ? -n : n;
            factorize(std::to_string(number), database);
            std::int64_t product = 1;
            std::string composites;
            std::string_view rest = factorization.result;
            while (!rest.empty()) {
                const std::size_t star = std::min(rest.find('*'), rest.size());
                const std::string factor(rest.substr(0, star));
                rest.remove_prefix(std::min(star + 1, rest.size()));
                product *= std::stoll(factor);
                if (std::stoll(factor) > 2 && compositeByTrialDivision(std::stoll(factor))) {
                    composites += (composites.empty() ? "" : ",") + factor;
                }
            }
            ASSERT_EQ(product, number) << factorization.result;
            ASSERT_EQ(notPrime(), composites) << number << " over the primes to " << bound;
        }
    }
}

TEST_F(FactorizationTest, NamesEveryCompositeFactorOfAHandEditedList) {
    factorize("36", LineList("4\r\n9\r\n"));
    EXPECT_EQ(factorization.result, "4*9");
    EXPECT_EQ(notPrime(), "4,9");

    factorize("16", LineList("4\r\n"));
    EXPECT_EQ(notPrime(), "4,4");
}

// A factor found through the list appears as its line is written: 007 divides 49 twice and gives
// 007*007, not 7*7.
TEST_F(FactorizationTest, KeepsTheDatabaseLinesOwnText) {
    factorize("49", LineList("2\r\n007\r\n"));
    EXPECT_EQ(factorization.result, "007*007");
}

// 1 and -1 divide any number without making it smaller, so dividing by them for as long as it
// works would not end. With nothing else in the list, 7 is left over and becomes the result.
TEST_F(FactorizationTest, PassesOverLinesOfOneOrMinusOne) {
    factorize("12", LineList("1\r\n2\r\n-1\r\n3\r\n"));
    EXPECT_EQ(factorization.result, "2*2*3");
    factorize("7", LineList("-1\r\n1\r\n"));
    EXPECT_EQ(factorization.result, "7");
}

struct FailureCase {
    const char* entry;
    const char* database;
    Error failure;
    const char* factorsSoFar;
};

class StopsOnBadInput : public FactorizationTest,
                        public testing::WithParamInterface<FailureCase> {};

TEST_P(StopsOnBadInput, WithItsFailureAndTheFactorsFoundSoFar) {
    factorization.result = "old";
    factorization.notPrime = {"old"};
    try {
        factorize(GetParam().entry, LineList(GetParam().database));
        FAIL() << "no failure";
    } catch (const Error& error) {
        EXPECT_EQ(error, GetParam().failure);
    }
    EXPECT_EQ(factors(), GetParam().factorsSoFar);
    EXPECT_EQ(factorization.result, "");
    EXPECT_TRUE(factorization.notPrime.empty());
    EXPECT_TRUE(tested.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StopsOnBadInput,
    testing::Values(
        FailureCase{"", "2\r\n", notANumber(""), ""},
        FailureCase{"12a", "2\r\n", notANumber("12a"), ""},
        FailureCase{"12", "", notANumber(""), ""},
        FailureCase{"12", "2\r\n3\r\nERROR!!!\r\n5\r\n", notANumber("ERROR!!!"), "2\r\n2\r\n3\r\n"},
        FailureCase{"12", "2\r\n\r\n3\r\n", notANumber(""), "2\r\n2\r\n"},
        FailureCase{"12", "2\r\n0\r\n3\r\n", Error(ErrorKind::DivisionByZero), "2\r\n2\r\n"}));

// Everything a factorization leaves behind.
struct RunResult {
    std::optional<Error> failure;  // none when it ran to its end
    std::string factors;
    std::string result;
    std::vector<std::string> notPrime;
    std::int32_t pozice = 0;
    std::vector<Candidate> tested;
    bool operator==(const RunResult&) const = default;
};

void PrintTo(const RunResult& r, std::ostream* out) {
    *out << (r.failure ? ::testing::PrintToString(*r.failure) : "ok") << " | " << r.result << " | "
         << r.notPrime.size() << " named | Pozice " << r.pozice;
}

template <class Way>
class FactorSide {
public:
    RunResult run(const std::string& entry, const LineList& database) {
        RunResult r;
        try {
            factorization.run(entry, database, [&](Candidate factor) {
                r.tested.push_back(factor);
                Cislo = factor;
                return otestuj.run();
            });
        } catch (const Error& error) {
            r.failure = error;
        }
        r.factors = factorization.RozkladMemo.text();
        r.result = factorization.result;
        r.notPrime = factorization.notPrime;
        r.pozice = factorization.Pozice;
        return r;
    }

private:
    Candidate Cislo = 0;
    RemainderScan otestuj{Cislo};
    Way factorization;
};

std::vector<std::string> entriesToTry(int upTo, int randomOnes) {
    std::vector<std::string> entries;
    for (int n = -60; n <= upTo; ++n) {
        entries.push_back(std::to_string(n));
    }
    for (const char* special : {"-2147483648", "2147483647", "999999937", "999999999", "999634589",
                                "223092870", "1073741824", "-1073741824", "20", "36", "12"}) {
        entries.emplace_back(special);
    }
    std::mt19937 random(5);
    for (int k = 0; k < randomOnes; ++k) {
        const std::int64_t n = 100000000 + static_cast<std::int64_t>(random() % 900000000);
        entries.push_back(std::to_string(k % 7 == 0 ? -n : n));
    }
    return entries;
}

LineList withLine(LineList list, int i, const char* text) {
    list.replace(i, text);
    return list;
}

LineList openEnded(const LineList& list) {
    const std::string text = list.text();
    return LineList(std::string_view(text).substr(0, text.size() - 2));
}

// A list edited while another shares its text lies in pieces: the lines before and after the edit
// stay in the shared block, the edited one gets a block of its own.
LineList inPieces(const LineList& shared, int i, const char* text) {
    LineList list = shared;
    // Going through "x" makes the line really change even when text equals what it already holds,
    // as 48619 does at index 5000.
    list.replace(i, "x");
    list.replace(i, text);
    return list;
}

// The fast paths against the walk over every line, over the plain consecutive primes and lists
// edited by hand, among them lists where stopping early or at the square root would differ; the
// lists read whole on one thread, and read in parts of a few lines on several threads, so that
// runs, other lines and failing lines meet every cut between parts.
class FastFactorizationSplit : public testing::TestWithParam<ReadingSplit> {};

TEST_P(FastFactorizationSplit, GivesWhatTheFullWalkGives) {
    const ReadingSplitFor split(GetParam());
    const LineList large = primeList(100000);
    const std::vector<std::pair<const char*, LineList>> lists = {
        {"primes to 100", primeList(100)},
        {"primes to 1000", primeList(1000)},
        {"open end", LineList("2\r\n3\r\n5\r\n7")},
        {"3 and 10", LineList("3\r\n10\r\n")},
        {"a gap", LineList("2\r\n5\r\n7\r\n11\r\n")},
        {"from 3", LineList("3\r\n5\r\n7\r\n11\r\n")},
        {"unsorted", LineList("7\r\n5\r\n3\r\n2\r\n")},
        {"repeated", LineList("2\r\n2\r\n3\r\n3\r\n")},
        {"composites", LineList("4\r\n9\r\n6\r\n2\r\n")},
        {"negatives", LineList("-2\r\n3\r\n-3\r\n5\r\n")},
        {"ones", LineList("1\r\n2\r\n-1\r\n3\r\n")},
        {"leading zeros", LineList("2\r\n3\r\n005\r\n7\r\n")},
        {"other number forms", LineList(" 2\r\n+3\r\n$5\r\n0x7\r\n")},
        {"a zero", LineList("2\r\n3\r\n0\r\n5\r\n")},
        {"an error line", withLine(primeList(1000), 100, "ERROR!!!")},
        {"an empty line", withLine(primeList(100), 10, "")},
        {"a blank last line", LineList("2\r\n3\r\n\r\n")},
        {"empty", LineList()},
        {"one empty line", LineList("\r\n")},
        {"one composite too many", withLine(primeList(1000), 168, "1001")},
        {"extremes", LineList("2147483647\r\n-2147483648\r\n2\r\n")},
        {"primes to 1000, no last line end", openEnded(primeList(1000))},
        {"a leading zero far into a run", withLine(large, 3000, "027457")},
        {"a blank after a prime far into a run", withLine(large, 3000, "27457 ")},
        {"a prime and more far into a run", withLine(large, 3000, "274570")},
        {"primes to 100000 in pieces", inPieces(large, 5000, "48619")},
        {"a wrong prime in the middle piece", inPieces(large, 5000, "48611")},
        {"a composite in the middle piece", inPieces(large, 5000, "48621")},
    };
    ASSERT_EQ(lists[lists.size() - 3].second.text(),
              large.text());  // the consecutive primes, in pieces
    ASSERT_GE(lists[lists.size() - 3].second.pieceCount(), 2u);
    const std::vector<std::string> entries = entriesToTry(2000, 200);
    FactorSide<Factorization> fast;
    FactorSide<reference::FullWalkFactorization> walk;
    for (const auto& [name, list] : lists) {
        for (const std::string& entry : entries) {
            ASSERT_EQ(fast.run(entry, list), walk.run(entry, list)) << name << ", entry " << entry;
        }
    }
    for (const std::string& entry : entriesToTry(100, 300)) {
        ASSERT_EQ(fast.run(entry, large), walk.run(entry, large)) << "primes to 100000, " << entry;
    }
}

INSTANTIATE_TEST_SUITE_P(ReadWholeOrInParts, FastFactorizationSplit,
                         testing::Values(ReadingSplit{std::size_t{1} << 18, std::size_t{1} << 20},
                                         ReadingSplit{1, 3}, ReadingSplit{7, 40},
                                         ReadingSplit{64, 64}, ReadingSplit{65, 1000}));

// A list read once and then edited, extended or pasted into, as a person does it: its untouched
// lines lie in the pieces read before, the new ones in pieces of their own.
LineList readThenEdited(const LineList& list, const std::function<void(LineList&)>& edit) {
    LineList edited = list;
    Factorization first;
    first.run("12", edited, [](Candidate) { return Outcome::Prime; });
    edit(edited);
    return edited;
}

TEST(FastFactorization, GivesWhatTheFullWalkGivesAfterEdits) {
    const LineList large = primeList(100000);
    std::mt19937 random(17);
    const std::vector<std::pair<const char*, std::function<void(LineList&)>>> edits = {
        {"first line 2 made 23", [](LineList& l) { l.replace(0, "23"); }},
        {"a prime made another", [](LineList& l) { l.replace(4000, "37"); }},
        {"a prime made composite", [](LineList& l) { l.replace(2000, "17391"); }},
        {"a line removed", [](LineList& l) { l.remove(3); }},
        {"a line inserted", [](LineList& l) { l.replaceText(l.lineStart(7), 0, "19\r\n"); }},
        {"a 1 and a -1",
         [](LineList& l) {
             l.replace(10, "1");
             l.replace(20, "-1");
         }},
        {"a failing line", [](LineList& l) { l.replace(5000, "x"); }},
        {"the same text typed again", [](LineList& l) { l.replace(100, "547"); }},
        {"extended",
         [](LineList& l) {
             for (int p : testing_support::primesUpTo(100400)) {
                 if (p > 100000) {
                     l.append(std::to_string(p));
                 }
             }
         }},
        {"pasted into itself",
         [](LineList& l) {
             const std::string copy = l.slice(0, l.lineStart(300));
             l.replaceText(l.lineStart(5000), 0, copy);
         }},
        {"pasted at the end", [](LineList& l) { l.replaceText(l.size(), 0, l.slice(0, 600)); }},
        {"scattered edits",
         [&random](LineList& l) {
             for (int k = 0; k < 60; ++k) {
                 const int line = static_cast<int>(random() % static_cast<unsigned>(l.count()));
                 l.replace(line, std::to_string(random() % 3 == 0
                                                    ? random() % 200000
                                                    : std::mt19937::result_type(2 + 2 * k)));
             }
         }},
    };
    const std::vector<std::string> entries = entriesToTry(300, 300);
    FactorSide<Factorization> fast;
    FactorSide<reference::FullWalkFactorization> walk;
    for (const auto& [name, edit] : edits) {
        const LineList list = readThenEdited(large, edit);
        ASSERT_GE(list.pieceCount(), 1u);
        for (const std::string& entry : entries) {
            ASSERT_EQ(fast.run(entry, list), walk.run(entry, list)) << name << ", entry " << entry;
        }
    }
}

// The window's reading: begun when the list changes, begun again by every later change while it
// runs, ended by its owner's end; the factorization after it gives what the walk gives, a failing
// line far down the list included, and the list it read is noted whole.
TEST(ListReading, LeavesTheListReadForTheFactorization) {
    const ReadingSplitFor split({997, 4000});
    const LineList primes = primeList(3000000);
    const int last = primes.count() - 1;
    LineList list = primes;
    ListReading reading;
    reading.start(list);
    list.replace(last - 3, "x");
    reading.start(list);
    list.replace(last - 3, std::string(primes.line(last - 3)));
    list.replace(1, "3");  // the first cut is 997 lines on
    reading.start(list);
    list.replace(1, "3");
    reading.start(list);
    reading.wait();
    const std::vector<std::string> entries = entriesToTry(50, 100);
    FactorSide<Factorization> fast;
    FactorSide<reference::FullWalkFactorization> walk;
    for (const std::string& entry : entries) {
        ASSERT_EQ(fast.run(entry, list), walk.run(entry, list)) << entry;
    }
    list.replace(last, "0");
    reading.start(list);
    reading.wait();
    EXPECT_EQ(fast.run("12", list).failure, Error(ErrorKind::DivisionByZero));
    {
        ListReading ended;  // ends while it reads: cancelled, the list left unread
        ended.start(primeList(3000001));
    }
    LineList fresh = primeList(3000000);
    reading.start(fresh);
    reading.wait();
    EXPECT_TRUE(notedAsConsecutivePrimes(fresh, 2999999));
}

// Far into a run of seven-, eight- or nine-digit primes the lines are compared with the primes as
// a whole: a line that differs anywhere, or only by what follows its digits, is no line of the
// run. Each list is one block, read as a whole (an edited line would lie in a block of its own).
TEST(PrimeRunsOf, CutsALongRunAtTheOneLineThatDiffers) {
    for (const int from : {2, 10000000, 100000000}) {
        std::vector<std::string> lines;
        if (from == 2) {
            for (int p : testing_support::primesUpTo(1100000)) {
                lines.push_back(std::to_string(p));
            }
        } else {
            const auto first = static_cast<std::uint32_t>(from);
            for (std::uint32_t n = first; n < first + 300000; ++n) {
                if (isPrime(n)) {
                    lines.push_back(std::to_string(n));
                }
            }
        }
        // Far down, at a prime with a 0 after a digit above 1.
        const auto zeroAfterTwoOrMore = [](const std::string& digits) {
            for (std::size_t k = 1; k < digits.size(); ++k) {
                if (digits[k] == '0' && digits[k - 1] >= '2') {
                    return k;
                }
            }
            return std::size_t{0};
        };
        std::size_t at = lines.size() - 40;
        while (zeroAfterTwoOrMore(lines[at]) == 0) {
            --at;
        }
        const std::string prime = lines[at];
        // Each changed line is no prime, which would make a run of its own.
        std::string firstDigit = prime;
        do {
            firstDigit[0] = static_cast<char>(firstDigit[0] % 9 + 1 + '0');
        } while (isPrime(static_cast<std::uint32_t>(std::stoul(firstDigit))));
        std::string lastDigit = prime;
        lastDigit.back() = '5';
        std::string shorter = prime.substr(0, prime.size() - 1);
        while (isPrime(static_cast<std::uint32_t>(std::stoul(shorter)))) {
            shorter.back() = static_cast<char>((shorter.back() - '0' + 1) % 10 + '0');
        }
        // The same value with a character after '9' for a digit: "30" written "2:".
        std::string notDigits = prime;
        const std::size_t zero = zeroAfterTwoOrMore(notDigits);
        --notDigits[zero - 1];
        notDigits[zero] = ':';
        for (const std::string& changed :
             {firstDigit, lastDigit, "0" + prime, prime + " ", prime + "0", shorter, notDigits}) {
            std::string text;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                text += (k == at ? changed : lines[k]) + "\r\n";
            }
            const PrimeRuns found = primeRunsOf(LineList(text));
            SCOPED_TRACE(changed);
            ASSERT_EQ(found.runs.size(), 2u);
            EXPECT_EQ(found.runs[0].lines, at);
            EXPECT_EQ(found.runs[1].firstLine, at + 1);
            EXPECT_EQ(found.runs[1].lines, lines.size() - at - 1);
            ASSERT_EQ(found.others.size(), 1u);
            EXPECT_EQ(found.others[0].line, at);
        }
    }
}

TEST(FastFactorization, ReadsTheListAgainAfterItChanges) {
    FactorSide<Factorization> fast;
    LineList list = primeList(100);
    EXPECT_EQ(fast.run("20", list).result, "2*2*5");
    list.replace(0, "10");
    list.replace(1, "3");
    EXPECT_EQ(fast.run("20", list).result, "10*2");
    list.replace(0, "2");
    EXPECT_EQ(fast.run("20", list).result, "2*2*5");
}

}  // namespace
}  // namespace orvanta
