// Finds every odd composite below 2^31 that passes the strong probable-prime test to both bases 2
// and 7, by a plain sieve and the two tests, and writes them as strong_pseudoprimes.h. A search of
// about twenty seconds on six threads (a minute and a half on one), too long for every test run:
// the table's tests check each entry by trial division instead. To check the table itself:
//   build/tests/strong_pseudoprimes_search > tests/core/strong_pseudoprimes.h && git diff
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "strong_probable_prime.h"

namespace {

using orvanta::testing_support::strongProbablePrime;

constexpr std::uint64_t kEnd = std::uint64_t{1} << 31;
constexpr std::uint64_t kNineDigits = 1000000000;

// Bit j stands for the odd number 2j + 1; set for composites.
std::vector<bool> oddComposites() {
    std::vector<bool> composite(kEnd / 2, false);
    composite[0] = true;  // 1
    for (std::uint64_t p = 3; p * p < kEnd; p += 2) {
        if (!composite[p / 2]) {
            for (std::uint64_t m = p * p; m < kEnd; m += 2 * p) {
                composite[m / 2] = true;
            }
        }
    }
    return composite;
}

}  // namespace

int main() {
    const std::vector<bool> composite = oddComposites();
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::vector<std::uint64_t>> found(threads);
    std::vector<std::thread> workers;
    // Interleaved stretches, so that every thread gets numbers of every size.
    constexpr std::uint64_t kStretch = std::uint64_t{1} << 20;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (std::uint64_t from = 9 + t * kStretch; from < kEnd; from += threads * kStretch) {
                for (std::uint64_t n = from | 1; n < std::min(from + kStretch, kEnd); n += 2) {
                    if (composite[n / 2] && strongProbablePrime(n, 2) &&
                        strongProbablePrime(n, 7)) {
                        found[t].push_back(n);
                    }
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::vector<std::uint64_t> all;
    for (const std::vector<std::uint64_t>& part : found) {
        all.insert(all.end(), part.begin(), part.end());
    }
    std::sort(all.begin(), all.end());
    std::fputs(
        R"(// Every odd composite below 2^31 that is a strong probable prime to both bases 2 and 7, as
// strong_pseudoprimes_search.cpp finds them by a plain sieve and the two tests: a primality
// test on these two bases alone calls each of them prime.
#pragma once

#include <cstdint>

namespace orvanta::testing_support {

// clang-format off
)",
        stdout);
    const auto table = [&all](const char* what, const char* name, std::uint64_t from,
                              std::uint64_t to) {
        std::printf("%s// %s\ninline constexpr std::int32_t %s[] = {\n", from == 0 ? "" : "\n",
                    what, name);
        int column = 0;
        for (std::uint64_t n : all) {
            if (n >= from && n < to) {
                std::printf("%s%llu,", column == 0 ? "    " : " ",
                            static_cast<unsigned long long>(n));
                if (++column == 8) {
                    std::printf("\n");
                    column = 0;
                }
            }
        }
        std::printf("%s};\n", column == 0 ? "" : "\n");
    };
    table("Below 10^9: numbers of up to nine digits, the ones the program factorizes.",
          "kStrongPseudoprimesBelow1e9", 0, kNineDigits);
    table("From 10^9 to 2^31: numbers the primality test takes beyond nine digits.",
          "kStrongPseudoprimesAbove1e9", kNineDigits, kEnd);
    std::printf("// clang-format on\n\n}  // namespace orvanta::testing_support\n");
    return 0;
}
