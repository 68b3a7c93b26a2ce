// Fast prime arithmetic behind the number work: a segmented sieve, a primality test and trial
// division. Each gives exactly what the text-based procedures give, in a fraction of the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "text/numbers.h"

namespace orvanta {

// Whether n is prime (deterministic for every 32-bit n).
bool isPrime(ListValue n);

// Tells isPrime that n is prime, as its caller has shown: the next test of n on this thread
// gives that answer without testing again.
void notePrime(std::uint32_t n);

// The smallest a >= 1 with a * a > n: 1 for every n below 1.
Candidate divisorBound(Candidate n);

// The primes from 2 to 65,537, each odd one with the constants that test divisibility by it with
// one multiplication: m % p == 0 exactly when (m * inverse) mod 2^32 <= limit, for 32-bit m.
struct SmallPrimes {
    std::vector<ListValue> primes;
    std::vector<std::uint32_t> inverses;  // inverses[i] * primes[i] == 1 mod 2^32 (odd primes)
    std::vector<std::uint32_t> limits;    // (2^32 - 1) / primes[i]
    std::vector<std::uint32_t> squares;   // primes[i] squared, 2^32 - 1 where that does not fit
};
const SmallPrimes& smallPrimes();

// The index of the first prime in [first, end) of smallPrimes() that divides m, or end.
std::size_t firstDividingPrime(std::uint32_t m, std::size_t first, std::size_t end);

// The index of the first prime from `first` on, among the first `cap` of smallPrimes() whose
// square is at most m (at most kLargestListValue where m is larger), that divides m; `cap` where
// none does. The same as firstDividingPrime(m, first, min(primesUpToRoot(m), cap)), with the root
// found on the way.
std::size_t firstDividingPrimeToRoot(std::uint32_t m, std::size_t first, std::size_t cap);

// The same search one prime at a time, the way it takes on processors that multiply no 32-bit
// vector lanes (firstDividingPrimeToRoot takes the fastest way the processor has).
std::size_t firstDividingPrimeToRootOneByOne(std::uint32_t m, std::size_t first, std::size_t cap);

// The number of small primes p with p * p <= m.
std::size_t primesUpToRoot(std::uint32_t m);

// Hands every prime from `from` to `to` (both included, to below 2^32) to `sink` in ascending
// order, a segment at a time; the sink returns false to stop.
void forEachPrimeRun(std::uint64_t from, std::uint64_t to,
                     const std::function<bool(std::span<const ListValue>)>& sink);

// An upper bound of the number of primes from 0 to n, for reserving room.
std::size_t primeCountBound(std::uint64_t n);

}  // namespace orvanta
