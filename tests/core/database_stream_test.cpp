// The new database's text made piece by piece: the same bytes as a list built and saved, however
// the pieces fall, and a writer that fails stops the sieving.
#include "arith/database_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "primes.h"

namespace orvanta {
namespace {

std::string streamed(Candidate bound) {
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

}  // namespace
}  // namespace orvanta
