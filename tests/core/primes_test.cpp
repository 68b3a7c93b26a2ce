#include "arith/primes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "primes.h"

namespace orvanta {
namespace {

bool primeByTrialDivision(std::uint64_t n) {
    if (n < 2) {
        return false;
    }
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

// The primality test picks its way by the size of the number (a table, then bases that suffice
// below a bound); each way and each border between them against plain trial division, and the
// composites that pass some of the bases.
TEST(IsPrime, AgreesWithTrialDivisionAcrossEveryWayItTakes) {
    std::vector<bool> prime(1 << 20, false);
    for (int p : testing_support::primesUpTo((1 << 20) - 1)) {
        prime[static_cast<std::size_t>(p)] = true;
    }
    for (std::uint32_t n = 0; n < (1u << 20); ++n) {
        ASSERT_EQ(isPrime(n), prime[n]) << n;
    }
    for (std::uint64_t middle : {std::uint64_t{25326001}, std::uint64_t{0x7FFFFFFF},
                                 std::uint64_t{1} << 31, std::uint64_t{0xFFFFFFFF} - 3000}) {
        for (std::uint64_t n = middle - 3000; n <= middle + 3000 && n <= 0xFFFFFFFF; ++n) {
            ASSERT_EQ(isPrime(static_cast<std::uint32_t>(n)), primeByTrialDivision(n)) << n;
        }
    }
    std::mt19937 random(11);
    for (int k = 0; k < 20000; ++k) {
        const auto n = static_cast<std::uint32_t>(random() | 1u);
        ASSERT_EQ(isPrime(n), primeByTrialDivision(n)) << n;
    }
    // Strong pseudoprimes to bases 2; 2 and 3; 2, 3 and 5; 2, 3, 5 and 7; and primes' squares.
    for (std::uint32_t composite : {2047u, 1373653u, 25326001u, 3215031751u, 65521u * 65521u,
                                    46337u * 46337u, 31607u * 31627u}) {
        EXPECT_FALSE(isPrime(composite)) << composite;
    }
    // Each base of each way is needed: these pass every base of their way but one (2 and 5 below
    // 25,326,001; 2 and 61, then 7 and 61 above it), and none has a factor the test divides by.
    for (std::uint32_t composite :
         {4181921u, 4469471u, 27509653u, 42984589u, 31470211u, 37649503u}) {
        EXPECT_FALSE(isPrime(composite)) << composite;
    }
}

TEST(PrimesUpToRoot, CountsThePrimesWhoseSquareIsAtMostTheNumber) {
    const std::vector<ListValue>& primes = smallPrimes().primes;
    auto counted = [&](std::uint64_t m) {
        std::size_t i = 0;
        while (i < primes.size() && std::uint64_t{primes[i]} * primes[i] <= m) {
            ++i;
        }
        return i;
    };
    std::vector<std::uint64_t> numbers = {0, 1, 2, 3, 4, 8, 9, 10, 24, 25, 0x7FFFFFFF, 0xFFFFFFFF};
    for (std::uint32_t p : {2u, 3u, 61u, 64u, 4093u, 46337u, 46349u}) {
        for (std::uint64_t n : {std::uint64_t{p} * p - 1, std::uint64_t{p} * p}) {
            numbers.push_back(n);
        }
    }
    std::mt19937 random(13);
    for (int k = 0; k < 2000; ++k) {
        numbers.push_back(random() % 0x80000000u);
    }
    for (std::uint64_t m : numbers) {
        // Above 2^31 - 1 the count stops at the root of 2^31 - 1, as the numbers here do.
        const std::uint64_t capped = std::min<std::uint64_t>(m, 0x7FFFFFFF);
        ASSERT_EQ(primesUpToRoot(static_cast<std::uint32_t>(m)), counted(capped)) << m;
    }
}

// The search the processor takes, and the one prime at a time (the other processors' way), each
// against the plain search up to the root.
TEST(FirstDividingPrimeToRoot, FindsWhatTheSearchUpToTheRootFinds) {
    const std::size_t all = smallPrimes().primes.size();
    std::mt19937 random(17);
    std::vector<std::uint32_t> numbers = {0,
                                          1,
                                          2,
                                          3,
                                          4,
                                          5,
                                          8,
                                          9,
                                          25,
                                          49,
                                          0x7FFFFFFF,
                                          0x80000000,
                                          0xFFFFFFFF,
                                          46337u * 46337u,
                                          2u * 46337u * 23167u};
    for (int k = 0; k < 3000; ++k) {
        const std::uint32_t n = random() % 0x80000000u;
        numbers.push_back(k % 3 == 0 ? n : n % (1u << (k % 31 + 1)));
    }
    // A first divisor at every place of the first blocks of primes tried together, and at the
    // root itself.
    const std::vector<ListValue>& primes = smallPrimes().primes;
    for (std::size_t i = 1; i < 100; ++i) {
        for (std::uint32_t other : {primes[i], primes[i + 1], 65521u}) {
            numbers.push_back(primes[i] * other);
        }
    }
    for (std::uint32_t m : numbers) {
        for (std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{17}, all - 1}) {
            for (std::size_t cap : {all, std::size_t{0}, std::size_t{1}, std::size_t{20},
                                    std::size_t{4792}, std::size_t{4793}}) {
                const std::size_t end = std::min(primesUpToRoot(m), cap);
                const std::size_t found = firstDividingPrime(m, first, end);
                ASSERT_EQ(firstDividingPrimeToRoot(m, first, cap), found < end ? found : cap)
                    << m << " from " << first << " to " << cap;
                ASSERT_EQ(firstDividingPrimeToRootOneByOne(m, first, cap),
                          found < end ? found : cap)
                    << m << " from " << first << " to " << cap << ", one by one";
            }
        }
    }
}

}  // namespace
}  // namespace orvanta
