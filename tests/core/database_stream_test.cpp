// The new database's text made piece by piece: the same bytes as a list built and saved, however
// the pieces fall, and a writer that fails stops the sieving.
#include "arith/database_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "primes.h"

namespace orvanta {
namespace {

std::string streamed(std::int32_t bound) {
    std::string text;
    streamNewDatabase(bound, [&text](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        text.append(piece);
    });
    return text;
}

TEST(DatabaseStream, GivesTheTextOfTheBuiltListForEveryKindOfBound) {
    // Below 2 nothing; then the short range on one thread, and both sides of the second thread's
    // threshold, where pieces are handed across.
    // Above it, chunks of 2^22 numbers sieved on many threads and written in order.
    for (int bound : {-5, 0, 1, 2, 3, 10, 1000, 524289, 4194303, 4194304, 6000011, 8388607, 8388608,
                      37748747}) {
        ASSERT_EQ(streamed(bound), testing_support::primeList(bound).text()) << bound;
    }
}

#ifdef __linux__
// On fewer cores fewer workers sieve, and on one the writer sieves every chunk itself.
TEST(DatabaseStream, GivesTheSameTextOnOneAndOnTwoCores) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const std::string expected = testing_support::primeList(20000003).text();
    for (int cores : {1, 2}) {
        cpu_set_t few;
        CPU_ZERO(&few);
        for (std::size_t cpu = 0, taken = 0;
             cpu < CPU_SETSIZE && taken < static_cast<std::size_t>(cores); ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &few);
                ++taken;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof few, &few), 0);
        const std::string text = streamed(20000003);
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        EXPECT_EQ(text, expected) << cores << " cores";
    }
}
#endif

TEST(DatabaseLines, AreEachNumberInDecimalAndCrLfWhateverItsLengthAndHead) {
    // Every length; heads (all digits but the last four) kept, changed at a carry, and met again
    // after another; the largest 32-bit number.
    const std::vector<std::uint32_t> numbers = {
        2,         7,         11,         97,         101,        997,       1009,
        9973,      9999,      10000,      10007,      10009,      19997,     20011,
        99991,     100003,    123449999,  123450000,  123450001,  123459973, 123460001,
        123450007, 999999937, 1000000007, 1915193857, 4294967291, 4294967295};
    std::string expected = "kept\r\n";
    for (std::uint32_t number : numbers) {
        expected += std::to_string(number) + "\r\n";
    }
    std::string text = "kept\r\n";
    appendDatabaseLines(text, std::span(numbers).first(9));
    appendDatabaseLines(text, {});
    appendDatabaseLines(text, std::span(numbers).subspan(9));
    EXPECT_EQ(text, expected);
}

TEST(DatabaseStream, AWriterThatFailsStopsTheSievingAndItsFaultPassesOn) {
    int pieces = 0;
    EXPECT_THROW(streamNewDatabase(999999999,
                                   [&pieces](std::string_view) {
                                       if (++pieces == 3) {
                                           throw std::runtime_error("disk full");
                                       }
                                   }),
                 std::runtime_error);
    EXPECT_EQ(pieces, 3);
}

// Chunks taken in order and no more made ahead than there are slots, whatever the range and the
// chunk size; a range that is one chunk, or a chunk of one number, included.
TEST(ChunksInOrder, CoverTheRangeInOrderWithNoMoreHeldThanTheSlots) {
    struct Case {
        std::uint64_t first, last, chunk;
    };
    for (const Case c : {Case{0, 0, 1}, Case{5, 5, 3}, Case{3, 100, 7}, Case{0, 999, 1},
                         Case{10, 4000, 4000}, Case{1, 1 << 20, 1000}}) {
        std::size_t slots = 0;
        std::atomic<std::size_t> held{0};
        std::atomic<std::size_t> mostHeld{0};
        std::uint64_t expected = c.first;
        makeChunksInOrder(c.first, c.last, c.chunk,
                          {[&slots](std::size_t count) { slots = count; },
                           [&](std::size_t, std::uint64_t, std::uint64_t) {
                               const std::size_t now = ++held;
                               std::size_t most = mostHeld.load();
                               while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
                               }
                           },
                           [&](std::size_t) { --held; }});
        // The slots' products are what tell the ranges apart: one pass with them checks the order.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
        makeChunksInOrder<std::pair<std::uint64_t, std::uint64_t>>(
            c.first, c.last, c.chunk,
            [](auto& range, std::uint64_t from, std::uint64_t to) {
                range = {from, to};
            },
            [&ranges](const auto& range) { ranges.push_back(range); });
        for (auto [from, to] : ranges) {
            ASSERT_EQ(from, expected) << c.first << ".." << c.last;
            ASSERT_LE(to - from + 1, c.chunk);
            expected = to + 1;
        }
        EXPECT_EQ(expected, c.last + 1);
        EXPECT_LE(mostHeld.load(), slots);
        EXPECT_GE(slots, 2u);
    }
}

TEST(ChunksInOrder, AFaultWhileMakingOrTakingStopsTheWorkAndPassesOn) {
    for (const bool inTake : {false, true}) {
        std::atomic<int> made{0};
        int taken = 0;
        EXPECT_THROW(makeChunksInOrder(0, 99999, 10,
                                       {[](std::size_t) {},
                                        [&](std::size_t, std::uint64_t from, std::uint64_t) {
                                            ++made;
                                            if (!inTake && from == 500) {
                                                throw std::runtime_error("no memory");
                                            }
                                        },
                                        [&](std::size_t) {
                                            if (inTake && ++taken == 30) {
                                                throw std::runtime_error("disk full");
                                            }
                                        }}),
                     std::runtime_error);
        EXPECT_LT(made.load(), 1000) << "stopped well before the end";
    }
}

}  // namespace
}  // namespace orvanta
