// The primes below a bound from a plain sieve: the oracle the number work is checked against.
#pragma once

#include <string>
#include <vector>

#include "text/line_list.h"

namespace orvanta::testing_support {

inline std::vector<int> primesUpTo(int bound) {
    std::vector<bool> composite(static_cast<std::size_t>(std::max(bound, 1)) + 1, false);
    std::vector<int> primes;
    for (int n = 2; n <= bound; ++n) {
        if (!composite[static_cast<std::size_t>(n)]) {
            primes.push_back(n);
            for (long long m = static_cast<long long>(n) * n; m <= bound; m += n) {
                composite[static_cast<std::size_t>(m)] = true;
            }
        }
    }
    return primes;
}

inline LineList primeList(int bound) {
    LineList list;
    for (int p : primesUpTo(bound)) {
        list.append(std::to_string(p));
    }
    return list;
}

}  // namespace orvanta::testing_support
