// The strong probable-prime test to one base, written plainly for the tests and the search of the
// strong pseudoprimes: it shares nothing with the program's own primality test.
#pragma once

#include <cstdint>

namespace orvanta::testing_support {

inline std::uint64_t powMod(std::uint64_t base, std::uint64_t exponent, std::uint64_t modulus) {
    std::uint64_t result = 1;
    for (base %= modulus; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) {
            result = result * base % modulus;
        }
        base = base * base % modulus;
    }
    return result;
}

// n - 1 = d * 2^s with d odd: base^d is 1, or one of base^(d * 2^r), r < s, is n - 1. For odd
// n < 2^32, so that the products fit.
inline bool strongProbablePrime(std::uint64_t n, std::uint64_t base) {
    std::uint64_t d = n - 1;
    int s = 0;
    for (; d % 2 == 0; d /= 2) {
        ++s;
    }
    std::uint64_t x = powMod(base, d, n);
    if (x == 1 || x == n - 1) {
        return true;
    }
    for (int r = 1; r < s; ++r) {
        x = x * x % n;
        if (x == n - 1) {
            return true;
        }
    }
    return false;
}

}  // namespace orvanta::testing_support
