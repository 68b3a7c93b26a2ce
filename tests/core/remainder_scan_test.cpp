/*
 * Checks a scan that divides a number by each counter from 2 up to a bound just above its square
 * root, lists the remainders as text and draws an outcome from them. The scan refers to its
 * owner's variable, so the tests change that variable between runs and look at what follows it and
 * what stays. Fixed cases pin the bound, list, outcome and final counter, and a literal version of
 * the scan serves as the reference for thousands more numbers. The rest covers repeated runs,
 * separate instances, single remainders and a list read late.
 */
#include "arith/remainder_scan.h"
#include "reference.h"
#include "text/error.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace orvanta {
namespace {

std::vector<std::string> firstLines(const LineList& list, int howMany) {
    std::vector<std::string> lines;
    // Stops at the shorter of the two, so an empty list gives an empty vector, as the cases below
    // 1 expect.
    for (int i = 0; i < std::min(howMany, list.count()); ++i) {
        lines.emplace_back(list.line(i));
    }
    return lines;
}

// One number and what its scan must give. The list has one line for each counter from 2 to the
// bound, so `scratchLines` is `bound` - 1, and `firstScratchLines` holds at most the five lines
// the test compares.
struct ScanCase {
    std::int32_t number;
    std::int32_t bound;
    int scratchLines;
    std::vector<std::string> firstScratchLines;
    Outcome outcome;
};

class RemainderScanCases : public testing::TestWithParam<ScanCase> {};

TEST_P(RemainderScanCases, BoundScratchListAndOutcome) {
    const ScanCase& c = GetParam();
    std::int32_t number = c.number;
    RemainderScan scan(number);
    EXPECT_EQ(scan.POdmocnina(), c.bound);
    EXPECT_EQ(scan.run(), c.outcome);
    EXPECT_EQ(scan.VypisMemo().count(), c.scratchLines);
    EXPECT_EQ(firstLines(scan.VypisMemo(), 5), c.firstScratchLines);
    // The counter ends one past the bound, even where the bound is 1 and no line is written: it
    // then stands at 2.
    EXPECT_EQ(scan.Delitel, c.bound + 1);
}

// For 25 the bound is 5 + 1 = 6, and the counters 2 to 6 leave 1, 1, 1, 0, 1; the 0 makes it
// Composite. The bound of 2 is 2 itself, so 2 divides itself and counts as Composite, while 1
// leaves only a 1 and counts as Prime.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RemainderScanCases,
    testing::Values(
        ScanCase{-7, 1, 0, {}, Outcome::Undetermined},
        ScanCase{-2147483647 - 1, 1, 0, {}, Outcome::Undetermined},
        ScanCase{0, 1, 0, {}, Outcome::Undetermined}, ScanCase{1, 2, 1, {"1"}, Outcome::Prime},
        ScanCase{2, 2, 1, {"0"}, Outcome::Composite}, ScanCase{3, 2, 1, {"1"}, Outcome::Prime},
        ScanCase{4, 3, 2, {"0", "1"}, Outcome::Composite},
        ScanCase{9, 4, 3, {"1", "0", "1"}, Outcome::Composite},
        ScanCase{25, 6, 5, {"1", "1", "1", "0", "1"}, Outcome::Composite},
        ScanCase{97, 10, 9, {"1", "1", "1", "2", "1"}, Outcome::Prime},
        ScanCase{999999937, 31623, 31622, {"1", "1", "1", "2", "1"}, Outcome::Prime},
        ScanCase{999999999, 31623, 31622, {"1", "0", "3", "4", "3"}, Outcome::Composite},
        // Past 46,340 squared a 32-bit square would overflow.
        ScanCase{2147395600, 46341, 46340, {"0", "1", "0", "0", "4"}, Outcome::Composite},
        ScanCase{2147483647, 46341, 46340, {"1", "1", "3", "2", "1"}, Outcome::Prime}));

TEST(RemainderScan, TwiceOnTheSameNumberGivesTheSameOutcomeAndList) {
    std::int32_t number = 97;
    RemainderScan scan(number);
    scan.run();
    // Copied, because the second run makes the list again. Were it appended to, the 9 lines would
    // become 18.
    std::string first(scan.VypisMemo().text());
    EXPECT_EQ(scan.run(), Outcome::Prime);
    EXPECT_EQ(scan.VypisMemo().text(), first);
}

TEST(RemainderScan, TwoInstancesShareNothing) {
    std::int32_t kandidat = 25;
    std::int32_t cislo = 999999937;
    RemainderScan cyklus(kandidat);
    RemainderScan otestuj(cislo);
    EXPECT_EQ(cyklus.run(), Outcome::Composite);
    std::string scratch(cyklus.VypisMemo().text());
    EXPECT_EQ(otestuj.run(), Outcome::Prime);
    EXPECT_EQ(cyklus.VypisMemo().text(), scratch);
    // 25 has the bound 6, so its counter stays at 7 while the other scan goes on past 31,623.
    EXPECT_EQ(cyklus.Delitel, 7);
    EXPECT_EQ(cyklus.run(), Outcome::Composite);
}

// The scan holds no copy of the number, so the variable must outlive it. With 5 the counters 2 and
// 3 leave 1 and 2, hence Prime.
TEST(RemainderScan, ReadsTheOwnersNumberAtEachRun) {
    std::int32_t kandidat = 4;
    RemainderScan cyklus(kandidat);
    EXPECT_EQ(cyklus.run(), Outcome::Composite);
    kandidat = 5;
    EXPECT_EQ(cyklus.run(), Outcome::Prime);
}

// The outcome without the text list against the scan of the written list: outcome, counter and
// scratch list alike, for every number up to 20,000, the edges of 32 bits and seeded random ones.
TEST(RemainderScan, RunGivesWhatTheLiteralScanGives) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = -3; n <= 20000; ++n) {
        numbers.push_back(n);
    }
    // 2147395600 is 46,340 squared and 1000014129 is 31,623 squared; the numbers next to them show
    // whether the root is rounded the right way.
    for (std::int32_t n : {-2147483647 - 1, 2147395599, 2147395600, 2147395601, 2147483646,
                           2147483647, 999999937, 999999999, 1000014129, 1000014128}) {
        numbers.push_back(n);
    }
    std::mt19937 random(1);
    for (int k = 0; k < 150; ++k) {
        numbers.push_back(static_cast<std::int32_t>(random() % 2147483648u));
    }
    // Both scans serve all the numbers in turn, so anything left over from one number would show
    // at the next.
    std::int32_t fastNumber = 0;
    std::int32_t literalNumber = 0;
    RemainderScan fast(fastNumber);
    reference::RemainderScanLiteral literal(literalNumber);
    for (std::int32_t n : numbers) {
        fastNumber = literalNumber = n;
        SCOPED_TRACE(n);
        ASSERT_EQ(fast.run(), literal.run());
        ASSERT_EQ(fast.Delitel, literal.Delitel);
        ASSERT_EQ(fast.POdmocnina(), literal.POdmocnina());
        // The texts are compared only at the two ends of the range; in between, the outcome,
        // counter and bound stand for the scan.
        if (n < 2000 || n > 2000000000) {
            ASSERT_EQ(fast.VypisMemo().text(), literal.VypisMemo().text());
        }
    }
}

// Before any run the counter stands where a run starts it; a counter set by hand to 0 fails as
// integer division does, and -1 divides even the smallest number.
TEST(RemainderScan, ZbytekBeforeARunAndForEveryCounter) {
    std::int32_t number = 7;
    RemainderScan scan(number);
    EXPECT_EQ(scan.Delitel, 1);
    EXPECT_EQ(std::string_view(scan.Zbytek()), "0");
    scan.Delitel = 0;
    try {
        scan.Zbytek();
        ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::DivisionByZero);
    }
    // The quotient of the smallest number and -1 does not fit 32 bits, so C++ leaves even the
    // remainder undefined; Zbytek has to give "0" all the same.
    number = -2147483647 - 1;
    scan.Delitel = -1;
    EXPECT_EQ(std::string_view(scan.Zbytek()), "0");
    scan.Delitel = 3;
    // The remainder takes the sign of the number: 2147483648 is 3 * 715827882 + 2, so its negative
    // leaves -2.
    EXPECT_EQ(std::string_view(scan.Zbytek()), "-2");
}

TEST(RemainderScan, TheScratchListIsThatOfTheLastRunWhenReadLater) {
    std::int32_t number = 25;
    RemainderScan scan(number);
    scan.run();
    number = 97;
    scan.run();
    number = 4;  // changed, not tested
    // Nine lines belong to 97, whose remainder by 5 is the 2 at index 3. A list made from the
    // present 4 would have two lines, and one left from 25 would have five.
    EXPECT_EQ(scan.VypisMemo().count(), 9);
    EXPECT_EQ(scan.VypisMemo().line(3), "2");
}

}  // namespace
}  // namespace orvanta
