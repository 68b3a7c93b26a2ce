#include "text/together.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>

namespace orvanta {
namespace {

// A part that throws (no memory for its index, say) must neither end the program nor leave a
// thread running over the caller's data: the caller gets the error after every part is done.
TEST(RunTogether, AThrownErrorReachesTheCallerOnceEveryPartHasEnded) {
    struct Case {
        std::array<bool, 4> throws;
        const char* expected;
    };
    for (const Case& c :
         {Case{{true, false, true, false}, "0"}, Case{{false, false, false, true}, "3"},
          Case{{false, true, false, false}, "1"}}) {
        std::array<std::atomic<bool>, 4> ended{};
        try {
            runTogether(4, [&](std::size_t k) {
                ended[k] = true;
                if (c.throws[k]) {
                    throw std::runtime_error(std::to_string(k));
                }
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.expected);
        }
        for (const std::atomic<bool>& part : ended) {
            EXPECT_TRUE(part);
        }
    }
}

TEST(RangesAfterLineFeeds, CutTheTextAfterLineFeedsIntoNoEmptyRange) {
    struct Case {
        std::vector<std::string_view> runs;
        std::size_t wanted;
        std::size_t ranges;
    };
    const std::string lines = "ab\r\ncd\r\nef\r\ngh\r\nij\r\nkl\r\nmn\r\nop\r\n";
    const std::string_view all = lines;
    for (const Case& c : {
             Case{{}, 4, 0}, Case{{"no line feed at all"}, 4, 1}, Case{{all}, 1, 1},
             Case{{all}, 4, 4},  // each range ends at the first LF past a quarter
             Case{{all}, 3, 3}, Case{{all.substr(0, 4), all.substr(4, 4), all.substr(8)}, 4, 4},
             Case{{all.substr(0, 3), all.substr(3, 6), all.substr(9)}, 2, 2},
             Case{{"x\n", "yyyyyyyyyyyyyyyy"}, 4, 1},  // its one LF comes before a quarter
             Case{{"ab\r\n"}, 2, 1},                   // a cut at the very end opens no range
         }) {
        const auto ranges = rangesAfterLineFeeds(c.runs, c.wanted);
        std::string joined;
        for (std::string_view run : c.runs) {
            joined += run;
        }
        std::string cut;
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            std::string range;
            for (std::string_view run : ranges[k]) {
                range += run;
            }
            EXPECT_FALSE(range.empty()) << joined;
            if (k + 1 < ranges.size()) {
                EXPECT_EQ(range.back(), '\n') << joined;
            }
            cut += range;
        }
        EXPECT_EQ(cut, joined);
        EXPECT_EQ(ranges.size(), c.ranges) << joined << " in " << c.wanted;
    }
}

}  // namespace
}  // namespace orvanta
