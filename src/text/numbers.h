// The numbers the program factorizes, tests and keeps in its prime databases, and the limits the
// arithmetic relies on: each limit is stated here once, with the checks that its type holds it.
//
// They are plain aliases, not classes: the division, the sieve and the scan of a list run over
// these numbers millions of times, with multiplicative inverses and bit tricks that want the bare
// machine word, and an alias adds nothing to the code the compiler makes.
#pragma once

#include <cstdint>
#include <limits>

namespace orvanta {

// A number as number text writes it and reads it back: 32 bits, signed.
using Number = std::int32_t;
inline constexpr Number kLargestNumber = std::numeric_limits<Number>::max();
inline constexpr Number kSmallestNumber = std::numeric_limits<Number>::min();

// A number a person factorizes or tests, each of its factors, and each number a build tests: what
// an entry field's digits hold. Read as number text, it may be any Number.
using Candidate = Number;
// An entry field holds this many digits, so the largest candidate a person types is 999,999,999.
inline constexpr int kCandidateDigits = 9;
inline constexpr Candidate kLargestCandidate = 999'999'999;
// Its divisor bound, the smallest a with a * a above it: trial division and the remainder scan
// of a candidate go no further than this.
inline constexpr Candidate kLargestCandidateBound = 31'623;

// The value of a prime database's line as the sieve writes it and the division and the readers
// of a list take it: never negative, so unsigned for the division's arithmetic.
using ListValue = std::uint32_t;
// The largest value a line's number text reads as: every list value is a Number too.
inline constexpr ListValue kLargestListValue = static_cast<ListValue>(kLargestNumber);
// Its divisor bound: a list value that is no prime has a prime factor below it.
inline constexpr ListValue kLargestListValueBound = 46'341;

namespace numbers_detail {

constexpr std::int64_t largestWithDigits(int digits) {
    std::int64_t power = 1;
    for (int k = 0; k < digits; ++k) {
        power *= 10;
    }
    return power - 1;
}

// Whether bound is the smallest a with a * a > n, the squares taken in 64 bits.
constexpr bool isDivisorBound(std::int64_t bound, std::int64_t n) {
    return bound >= 1 && (bound - 1) * (bound - 1) <= n && bound * bound > n;
}

}  // namespace numbers_detail

static_assert(kLargestCandidate == numbers_detail::largestWithDigits(kCandidateDigits),
              "the largest candidate is the largest number an entry field's digits hold");
static_assert(kLargestCandidate <= std::numeric_limits<Candidate>::max(),
              "a candidate holds every number an entry field holds");
static_assert(numbers_detail::isDivisorBound(kLargestCandidateBound, kLargestCandidate));
static_assert(std::int64_t{kLargestCandidateBound} * kLargestCandidateBound <= kLargestNumber,
              "the square of a candidate's divisor bound is exact in a candidate's 32 bits");
static_assert(kLargestCandidate <= std::int64_t{kLargestListValue},
              "every candidate a person types, and each of its factors, can be a list value");
static_assert(kLargestListValue <= std::numeric_limits<ListValue>::max());
static_assert(kLargestListValue == std::uint64_t{kLargestNumber},
              "a list value converts to a Number and back without change");
static_assert(numbers_detail::isDivisorBound(kLargestListValueBound, kLargestListValue));

}  // namespace orvanta
