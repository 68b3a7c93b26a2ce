#include "arith/building.h"
#include "arith/factorization.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <ostream>
#include <random>
#include <thread>

#include "arith/prime_runs.h"
#include "arith/primes.h"
#include "error_print.h"
#include "primes.h"
#include "reference.h"
#include "text/error.h"
#include "text/number_text.h"

namespace orvanta {

std::ostream& operator<<(std::ostream& out, const BuildStatus& status) {
    out << "status " << static_cast<int>(status.kind) << ": " << status.count << " from "
        << status.from << " to " << status.to;
    return status.milliseconds ? out << " in " << *status.milliseconds << " ms" : out;
}

namespace {

class RecordingView : public BuildView {
public:
    void setStatus(const BuildStatus& shown) override { status = shown; }
    void setInputEnabled(bool enabled) override {
        inputEnabled = enabled;
        events += enabled ? "enable;" : "disable;";
    }
    void focusBound() override { events += "focus;"; }
    BuildStatus status;
    bool inputEnabled = true;
    std::string events;
};

class BuildingTest : public testing::Test {
protected:
    BuildingTest() {
        database.setOnChange([this] { countsSeen.push_back(database.count()); });
    }

    // Runs the click; returns "sound" for a normal end, "abort" for the silent one.
    std::string click(const std::string& bound) {
        // Only SilentAbort is caught. An Error passes through, which lets a test expect it with
        // EXPECT_THROW.
        try {
            builder.VypisBtnClick(bound, view);
        } catch (const SilentAbort&) {
            return "abort";
        }
        return "sound";
    }

    LineList database;
    std::vector<int> countsSeen;  // the line count at each change event
    std::uint32_t now = 1000;
    DatabaseBuilder builder{database, [this] { return now += 250; }};
    RecordingView view;
};

std::string linesUpTo(int bound, int from = 0) {
    std::string text;
    for (int p : testing_support::primesUpTo(bound)) {
        if (p > from) {
            text += std::to_string(p) + "\r\n";
        }
    }
    return text;
}

struct NewCase {
    const char* bound;
    int lines;
    BuildStatus status;
    // What click() must return: "abort" for bounds below 3, whose status also lacks the elapsed
    // time, and "sound" from 3 on.
    const char* end;
};

class BuildsANewDatabase : public BuildingTest, public testing::WithParamInterface<NewCase> {};

TEST_P(BuildsANewDatabase, ToTheBoundIncluded) {
    builder.Kandidat = 2;
    EXPECT_EQ(click(GetParam().bound), GetParam().end);
    EXPECT_EQ(database.count(), GetParam().lines);
    EXPECT_EQ(view.status, GetParam().status);
    EXPECT_EQ(database.text(), linesUpTo(readNumber(GetParam().bound)));
    // A new build never enables the input again, whether it ends normally or by the abort.
    EXPECT_FALSE(view.inputEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, BuildsANewDatabase,
    testing::Values(NewCase{"-5", 0, BuildStatus::built(0, 0, -5, std::nullopt), "abort"},
                    NewCase{"1", 0, BuildStatus::built(0, 0, 1, std::nullopt), "abort"},
                    NewCase{"2", 1, BuildStatus::built(1, 0, 2, std::nullopt), "abort"},
                    NewCase{"3", 2, BuildStatus::built(2, 0, 3, 250), "sound"},
                    NewCase{"7", 4, BuildStatus::built(4, 0, 7, 250), "sound"},
                    NewCase{"10", 4, BuildStatus::built(4, 0, 10, 250), "sound"},
                    NewCase{"100", 25, BuildStatus::built(25, 0, 100, 250), "sound"},
                    NewCase{"1000", 168, BuildStatus::built(168, 0, 1000, 250), "sound"},
                    NewCase{"100000", 9592, BuildStatus::built(9592, 0, 100000, 250), "sound"}));

// The window reacts to the list's state at a change; the last change shows the whole list.
TEST_F(BuildingTest, ANewDatabaseNotifiesItsLinesAndEndsWithKandidatAtTheBound) {
    // The old line must be gone by the first event: that event has to see one line, where a list
    // still holding 99 beside a new line would show two. Appending 99 notifies as well, so the
    // counts are emptied before the click.
    database.append("99");
    countsSeen.clear();
    builder.Kandidat = 2;
    EXPECT_EQ(click("30"), "sound");
    ASSERT_FALSE(countsSeen.empty());
    EXPECT_EQ(countsSeen.front(), 1);
    // The ten primes up to 30, from 2 to 29. Kandidat still ends at the bound 30, not at the last
    // prime.
    EXPECT_EQ(countsSeen.back(), 10);
    EXPECT_EQ(builder.Kandidat, 30);
    EXPECT_EQ(builder.Zacatek, 1250u);
    EXPECT_EQ(builder.Trvani, 250u);
    EXPECT_EQ(view.events, "disable;");
}

TEST_F(BuildingTest, ExtendsFromTheLastLine) {
    database.setText("2\r\n3\r\n5\r\n7\r\n");
    builder.Kandidat = 7;
    EXPECT_EQ(click("20"), "sound");
    EXPECT_EQ(database.text(), linesUpTo(20));
    EXPECT_EQ(builder.RozsireniMemo.text(), "11\r\n13\r\n17\r\n19\r\n");
    EXPECT_EQ(view.status, BuildStatus::built(4, 7, 20, 250));
    EXPECT_EQ(builder.Kandidat, 20);

    builder.Kandidat = 20;
    EXPECT_EQ(click("22"), "sound");
    EXPECT_EQ(builder.RozsireniMemo.text(), "");
    EXPECT_EQ(view.status, BuildStatus::built(0, 20, 22, 250));
}

// The line end missing after 3 is supplied before 5, and the last new line is again left without
// one.
TEST_F(BuildingTest, AnExtendedLoadedListKeepsItsOpenEnding) {
    database.setText("2\r\n3");
    builder.Kandidat = 3;
    click("7");
    EXPECT_EQ(database.text(), "2\r\n3\r\n5\r\n7");
}

TEST_F(BuildingTest, ExtendingToABoundNotAboveTheLastLineIsRefused) {
    database.setText("2\r\n3\r\n5\r\n7\r\n");
    builder.Kandidat = 7;
    for (const char* bound : {"7", "5"}) {
        view.events.clear();
        EXPECT_EQ(click(bound), "sound");
        EXPECT_EQ(view.status, BuildStatus::boundNotAbove());
        EXPECT_EQ(view.events, "disable;enable;focus;");
        EXPECT_EQ(database.text(), "2\r\n3\r\n5\r\n7\r\n");
        EXPECT_EQ(builder.Kandidat, 7);
    }
}

TEST_F(BuildingTest, KandidatBelowTwoOnlyWaits) {
    database.setText("1\r\n");
    builder.Kandidat = 1;
    EXPECT_EQ(click("50"), "sound");
    EXPECT_EQ(view.status, BuildStatus::working());
    EXPECT_FALSE(view.inputEnabled);
    EXPECT_EQ(database.text(), "1\r\n");
}

TEST_F(BuildingTest, ABoundThatIsNoNumberStopsAfterTheWaitingText) {
    builder.Kandidat = 2;
    database.setText("2\r\n3\r\n");
    EXPECT_THROW(click("12a"), Error);
    EXPECT_EQ(view.status, BuildStatus::working());
    EXPECT_FALSE(view.inputEnabled);
    EXPECT_EQ(database.text(), "2\r\n3\r\n");
}

// The argument is in milliseconds. Trailing zeros are dropped, and whole seconds show no
// separator. The last case is the largest 32-bit tick count, which must keep all its digits.
TEST(ElapsedSeconds, GeneralFormatWithTheUsersSeparator) {
    EXPECT_EQ(elapsedSeconds(1500, ","), "1,5");
    EXPECT_EQ(elapsedSeconds(2000, ","), "2");
    EXPECT_EQ(elapsedSeconds(16, ","), "0,016");
    EXPECT_EQ(elapsedSeconds(0, ","), "0");
    EXPECT_EQ(elapsedSeconds(1500, "."), "1.5");
    EXPECT_EQ(elapsedSeconds(16, "."), "0.016");
    EXPECT_EQ(elapsedSeconds(123450, "."), "123.45");
    EXPECT_EQ(elapsedSeconds(4294967295u, ","), "4294967,295");
}

TEST_F(BuildingTest, TheTimeSurvivesAWrapOfTheTickCount) {
    now = 0xFFFFFFFFu - 300;
    builder.Kandidat = 2;
    click("3");
    EXPECT_EQ(builder.Trvani, 250u);
    EXPECT_EQ(view.status, BuildStatus::built(2, 0, 3, 250));
}

// Everything a click leaves behind that anyone can see.
struct ClickResult {
    std::string end;  // "sound", "abort", or the failure's kind and values
    std::string text;
    std::string extension;
    BuildStatus status;
    std::string events;
    std::int32_t kandidat = 0;
    std::int32_t delitel = 0;
    // The text of the scan's VypisMemo, filled only when the click is asked for it; otherwise
    // empty.
    std::string scratch;
    // Compares every field, so a test that wants one left out must give it the same value on both
    // sides.
    bool operator==(const ClickResult&) const = default;
};

// GoogleTest calls this to print a failed comparison. The long texts appear as sizes only, to keep
// the message readable.
void PrintTo(const ClickResult& r, std::ostream* out) {
    *out << r.end << " | " << r.status << " | " << r.events << " | K=" << r.kandidat
         << " D=" << r.delitel << " | " << r.text.size() << " bytes of text, " << r.extension.size()
         << " of extension";
}

// A database window's list and builder, testing candidates one way.
template <class Builder>
class BuildSide {
public:
    explicit BuildSide(std::string_view text = "") : database(text) {}

    // "Rozšířit" sets Kandidat from the last line first; a line that is no number stops there.
    ClickResult extend(const std::string& bound) {
        try {
            builder.Kandidat = readNumber(database.lastLine());
        } catch (const Error& error) {
            ClickResult refused;
            refused.end = ::testing::PrintToString(error);
            return refused;
        }
        return click(bound);
    }

    ClickResult click(const std::string& bound, bool withScratch = true) {
        ClickResult result;
        view.events.clear();
        try {
            builder.VypisBtnClick(bound, view);
            result.end = "sound";
        } catch (const SilentAbort&) {
            result.end = "abort";
        } catch (const Error& error) {
            result.end = ::testing::PrintToString(error);
        }
        result.text = database.text();
        result.extension = builder.RozsireniMemo.text();
        result.status = view.status;
        result.events = view.events;
        result.kandidat = builder.Kandidat;
        result.delitel = builder.scan().Delitel;
        if (withScratch) {
            result.scratch = builder.scan().VypisMemo().text();
        }
        return result;
    }

    LineList database;
    RecordingView view;
    std::uint32_t now = 1000;
    Builder builder{database, [this] { return now += 250; }};
};

using SieveSide = BuildSide<DatabaseBuilder>;
using RemainderScanSide = BuildSide<reference::RemainderScanBuilder>;

// Every bound from -2 to 20,000: the sieve's build against the remainder scan's. The reference
// grows by one candidate per bound, each tested by the remainder scan as an extension would.
TEST(SieveBuild, GivesTheRemainderScansListForEveryBoundTo20000) {
    RemainderScanSide literal;
    SieveSide fast;
    for (int bound = -2; bound <= 20000; ++bound) {
        const std::string text = std::to_string(bound);
        ClickResult expected;
        if (bound <= 3) {
            literal.builder.Kandidat = 2;
            expected = literal.click(text);
        } else {
            literal.builder.Kandidat = bound - 1;
            expected = literal.click(text, bound % 101 == 0);
            expected.status = BuildStatus::built(literal.database.count(), 0, bound, 250);
            expected.extension = "";
            expected.events = "disable;";
        }
        fast.builder.Kandidat = 2;
        ClickResult got = fast.click(text, bound <= 3 || bound % 101 == 0);
        got.extension = "";
        expected.extension = "";
        ASSERT_EQ(got, expected) << "bound " << bound;
    }
}

struct ExtensionCase {
    const char* list;
    const char* bound;
};

class ExtendsFromAnyLastLine : public testing::TestWithParam<ExtensionCase> {};

// Also with the range made in chunks of a few numbers on every core.
TEST_P(ExtendsFromAnyLastLine, AsTheRemainderScanDoes) {
    RemainderScanSide literal(GetParam().list);
    const ClickResult expected = literal.extend(GetParam().bound);
    for (const std::uint64_t chunk : {0U, 1U, 7U}) {
        const BuildChunks chunks(chunk);
        SieveSide fast(GetParam().list);
        EXPECT_EQ(fast.extend(GetParam().bound), expected) << chunk << " numbers a chunk";
    }
}

// The last lines include composites (8), one smaller than the line before it (100, then 3), values
// below 2, text that is no number, an empty line and an empty list. "$10" reads as 16 and " 0x1F"
// as 31. Two cases end at 2147483647 and 999999999.
INSTANTIATE_TEST_SUITE_P(
    LastLines, ExtendsFromAnyLastLine,
    testing::Values(
        ExtensionCase{"2\r\n3\r\n5\r\n7\r\n", "20"}, ExtensionCase{"2\r\n3\r\n5\r\n7\r\n", "3000"},
        ExtensionCase{"2\r\n3\r\n5\r\n7\r\n", "7"}, ExtensionCase{"2\r\n3\r\n5\r\n7", "200"},
        ExtensionCase{"2\r\n3\r\n5\r\n7\r\n8\r\n", "200"},
        ExtensionCase{"2\r\n3\r\n5\r\n7\r\n8", "9"}, ExtensionCase{"100\r\n3\r\n", "200"},
        ExtensionCase{"2\r\n", "200"}, ExtensionCase{"7\r\n1\r\n", "200"},
        ExtensionCase{"7\r\n0\r\n", "200"}, ExtensionCase{"7\r\n-5\r\n", "200"},
        ExtensionCase{"7\r\nERROR!!!\r\n", "200"}, ExtensionCase{"7\r\n\r\n", "200"},
        ExtensionCase{"", "200"}, ExtensionCase{"7\r\n$10\r\n", "100"},
        ExtensionCase{"7\r\n 0x1F\r\n", "100"}, ExtensionCase{"2147483600\r\n", "2147483647"},
        ExtensionCase{"999999900\r\n", "999999999"}));

// A prime oracle of its own: trial division by the primes up to the square root.
bool primeByTrialDivision(std::int64_t n, const std::vector<int>& smallPrimes) {
    if (n < 2) {
        return false;
    }
    // The primes must ascend and reach the square root of n, as running out of them counts as
    // prime. For 47 the loop stops at 7, since 49 > 47; for 49 it still tries 7, which divides it.
    for (int p : smallPrimes) {
        // Multiplied in 64 bits, because p * p can pass the 32-bit range for the largest n.
        if (std::int64_t{p} * p > n) {
            return true;
        }
        if (n % p == 0) {
            return n == p;
        }
    }
    return true;
}

TEST(SieveBuild, ExtendsToRandomBoundsUpToTheLargestAgainstTrialDivision) {
    const std::vector<int> smallPrimes = testing_support::primesUpTo(46341);
    std::mt19937 random(99);
    std::vector<std::pair<std::int64_t, std::int64_t>> windows = {
        {999997000, 999999999}, {2147480000, 2147483647}, {3, 5000}};
    for (int k = 0; k < 30; ++k) {
        const std::int64_t bound = 5000 + static_cast<std::int64_t>(random() % 999995000);
        windows.emplace_back(bound - 1 - static_cast<std::int64_t>(random() % 3000), bound);
    }
    for (auto [start, bound] : windows) {
        SieveSide fast(std::to_string(start) + "\r\n");
        ClickResult got = fast.extend(std::to_string(bound));
        std::string expected;
        for (std::int64_t n = start + 1; n <= bound; ++n) {
            if (primeByTrialDivision(n, smallPrimes)) {
                expected += std::to_string(n) + "\r\n";
            }
        }
        ASSERT_EQ(got.extension, expected) << start << " to " << bound;
        ASSERT_EQ(got.text, std::to_string(start) + "\r\n" + expected);
        ASSERT_EQ(got.kandidat, bound);
    }
}

TEST(SieveBuild, BuildsToLargerBoundsAgainstASieve) {
    std::mt19937 random(7);
    for (int bound : {20011, 262143, 524288, 524289, 1048575 + static_cast<int>(random() % 1000000),
                      static_cast<int>(random() % 3000000)}) {
        SieveSide fast;
        fast.builder.Kandidat = 2;
        ClickResult got = fast.click(std::to_string(bound), false);
        ASSERT_EQ(got.text, linesUpTo(bound)) << bound;
    }
    SieveSide fast;
    fast.builder.Kandidat = 2;
    fast.click("10000000", false);
    EXPECT_EQ(fast.database.count(), 664579);
    EXPECT_EQ(fast.database.lastLine(), "9999991");
}

// The database's text to a bound is each prime's digits and a line end: summed over the sieve's
// primes, the largest fitting bound's text fits and one more prime would not.
TEST(SieveBuild, TheLargestFittingBoundIsTheLastBeforeTheCapacity) {
    std::size_t size = 0;
    std::uint32_t last = 0;
    forEachPrimeRun(0, kLargestFittingBound, [&](std::span<const std::uint32_t> primes) {
        for (std::uint32_t prime : primes) {
            // Two more characters for the CR LF: the prime 97 takes four.
            size += NumberChars(static_cast<std::int32_t>(prime)).view().size() + 2;
        }
        last = primes.back();
        return true;
    });
    const std::uint32_t next = kLargestFittingBound + 1;
    // The next number must itself be prime. Were it composite, a bound one higher would give the
    // same text and still fit, and the tested bound would not be the largest.
    ASSERT_TRUE(isPrime(next));
    EXPECT_LE(size, LineList::kCapacity) << last;
    EXPECT_GT(size + NumberChars(static_cast<std::int32_t>(next)).view().size() + 2,
              LineList::kCapacity);
}

// Where two long texts first differ, npos where they do not: a failure shows a place, not the
// texts.
std::size_t firstDifference(std::string_view a, std::string_view b) {
    // The form of mismatch with both ends stops at the shorter text, so a mere prefix counts as a
    // difference: "ab" against "abc" gives 2, not npos.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? std::string::npos
                                          : static_cast<std::size_t>(ia - a.begin());
}

// Builds and extensions made in chunks on every core against the remainder scan's, one candidate
// at a time: ranges of one chunk and of several, ending just before, at and just after a chunk's
// end. The list is made of the chunks' blocks, so a silent fall back to one pass shows too.
TEST(SieveBuild, ChunksMadeOnEveryCoreGiveTheRemainderScansLines) {
    for (const std::uint64_t chunk : {1U, 2U, 7U, 64U, 1000U}) {
        const BuildChunks chunks(chunk);
        std::vector<std::int64_t> bounds = {3, 4, 5, 10, 2000};
        for (std::int64_t k : {1, 2, 5}) {
            for (std::int64_t past : {-1, 0, 1}) {
                bounds.push_back(3 + k * static_cast<std::int64_t>(chunk) + past);
            }
        }
        for (std::int64_t bound : bounds) {
            if (bound < 3 || bound > 3000) {
                continue;
            }
            const std::string text = std::to_string(bound);
            RemainderScanSide literal;
            literal.builder.Kandidat = 2;
            SieveSide fast;
            fast.builder.Kandidat = 2;
            ASSERT_EQ(fast.click(text), literal.click(text)) << bound << " in chunks of " << chunk;
            const auto range = static_cast<std::uint64_t>(bound - 2);
            if (range > chunk) {  // one pass writes on in the block of "2"
                EXPECT_GE(fast.database.pieceCount(), 2u) << bound << " in chunks of " << chunk;
            }
            // And on from there to a bound further up.
            const std::string further =
                std::to_string(bound + 1 + 3 * static_cast<std::int64_t>(chunk));
            ASSERT_EQ(fast.extend(further), literal.extend(further))
                << bound << " to " << further << " in chunks of " << chunk;
        }
    }
}

// Ranges long enough to be made in chunks of the size a build chooses, with the seams at varying
// places; an open last line keeps the build in one pass. Both give the lines of one pass.
TEST(SieveBuild, ALongRangeGivesTheSameLinesInChunksAsInOne) {
    const int bound = 34000000;
    const std::vector<int> primes = testing_support::primesUpTo(bound);
    auto linesBetween = [&](int from, int to) {
        std::string text;
        for (auto p = std::upper_bound(primes.begin(), primes.end(), from);
             p != primes.end() && *p <= to; ++p) {
            text += std::to_string(*p) + "\r\n";
        }
        return text;
    };
    SieveSide built;
    built.builder.Kandidat = 2;
    ClickResult whole = built.click(std::to_string(bound), false);
    EXPECT_EQ(whole.end, "sound");
    EXPECT_EQ(firstDifference(whole.text, linesBetween(0, bound)), std::string::npos);
    EXPECT_EQ(built.database.count(), static_cast<int>(primes.size()));
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_GT(built.database.pieceCount(), 2u);  // the chunks were made apart
    }
    std::mt19937 random(5);
    for (int round = 0; round < 2; ++round) {
        const int start = primes[random() % 2000];
        const int to = start + (1 << 24) + static_cast<int>(random() % 16000000);
        for (const char* end : {"\r\n", ""}) {
            SieveSide extended(std::to_string(start) + end);
            ClickResult got = extended.extend(std::to_string(to));
            const std::string added = linesBetween(start, to);
            ASSERT_EQ(firstDifference(got.extension, added), std::string::npos)
                << start << " to " << to;
            const std::string text = std::to_string(start) + "\r\n" +
                                     added.substr(0, added.size() - 2) + (*end != 0 ? "\r\n" : "");
            ASSERT_EQ(firstDifference(got.text, text), std::string::npos) << start << " to " << to;
            ASSERT_EQ(got.kandidat, to);
        }
    }
}

// A sieve's build notes its list as the consecutive primes, and an extension of such a list from
// its last prime the result; a change, or a list from elsewhere, carries no such note until read.
TEST(SieveBuild, NotesTheConsecutivePrimesItMakes) {
    SieveSide built;
    built.builder.Kandidat = 2;
    built.click("1000", false);
    EXPECT_TRUE(notedAsConsecutivePrimes(built.database, 997));
    const LineList copy = built.database;
    EXPECT_TRUE(notedAsConsecutivePrimes(copy, 997));

    EXPECT_EQ(built.extend("2000").end, "sound");
    EXPECT_TRUE(notedAsConsecutivePrimes(built.database, 1999));
    EXPECT_TRUE(notedAsConsecutivePrimes(copy, 997));
    built.database.replace(0, "02");
    EXPECT_FALSE(notedAsConsecutivePrimes(built.database, 1999));

    SieveSide loaded(linesUpTo(1000));
    EXPECT_EQ(loaded.extend("2000").end, "sound");
    EXPECT_FALSE(notedAsConsecutivePrimes(loaded.database, 1999));

    // The same factors by trial division over the noted lists as by the walk over every line.
    const std::vector<const LineList*> lists = {&copy, &built.database, &loaded.database};
    for (const LineList* list : lists) {
        for (const char* number : {"999999999", "1998", "3994009", "997", "-4"}) {
            const auto prime = [](std::int32_t) { return Outcome::Prime; };
            Factorization fast;
            fast.run(number, *list, prime);
            reference::FullWalkFactorization walk;
            walk.run(number, *list, prime);
            EXPECT_EQ(fast.result, walk.result) << number;
        }
    }
}

}  // namespace
}  // namespace orvanta
