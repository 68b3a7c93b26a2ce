#include "arith/remainder_scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvanta {
namespace {

std::vector<std::string> firstLines(const LineList& list, int howMany) {
    std::vector<std::string> lines;
    for (int i = 0; i < std::min(howMany, list.count()); ++i) {
        lines.emplace_back(list.line(i));
    }
    return lines;
}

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
    EXPECT_EQ(scan.Delitel, c.bound + 1);
}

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
    EXPECT_EQ(cyklus.Delitel, 7);
    EXPECT_EQ(cyklus.run(), Outcome::Composite);
}

TEST(RemainderScan, ReadsTheOwnersNumberAtEachRun) {
    std::int32_t kandidat = 4;
    RemainderScan cyklus(kandidat);
    EXPECT_EQ(cyklus.run(), Outcome::Composite);
    kandidat = 5;
    EXPECT_EQ(cyklus.run(), Outcome::Prime);
}

}  // namespace
}  // namespace orvanta
