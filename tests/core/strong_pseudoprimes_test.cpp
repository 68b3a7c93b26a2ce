// The composites that a strong probable-prime test to the bases 2 and 7 alone calls prime: the
// primality test, the remainder scan and the factorization must each find them composite. Trial
// division, which shares nothing with the program's tests, is the oracle.
#include "strong_pseudoprimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "arith/factorization.h"
#include "arith/primes.h"
#include "arith/remainder_scan.h"
#include "primes.h"
#include "strong_probable_prime.h"

namespace orvanta {
namespace {

using testing_support::kStrongPseudoprimesAbove1e9;
using testing_support::kStrongPseudoprimesBelow1e9;
using testing_support::strongProbablePrime;

std::vector<std::int64_t> primeFactors(std::int64_t n) {
    std::vector<std::int64_t> factors;
    for (std::int64_t d = 2; d * d <= n; ++d) {
        for (; n % d == 0; n /= d) {
            factors.push_back(d);
        }
    }
    if (n > 1) {
        factors.push_back(n);
    }
    return factors;
}

std::vector<Candidate> everyEntry() {
    std::vector<Candidate> all(std::begin(kStrongPseudoprimesBelow1e9),
                               std::end(kStrongPseudoprimesBelow1e9));
    all.insert(all.end(), std::begin(kStrongPseudoprimesAbove1e9),
               std::end(kStrongPseudoprimesAbove1e9));
    return all;
}

// The table holds what its name says: composites, in order, each passing both bases.
TEST(StrongPseudoprimes, EachEntryIsACompositeThatPassesBases2And7) {
    const std::vector<Candidate> all = everyEntry();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]);
        const auto n = static_cast<std::uint64_t>(all[i]);
        EXPECT_GE(primeFactors(all[i]).size(), 2u);
        EXPECT_TRUE(strongProbablePrime(n, 2));
        EXPECT_TRUE(strongProbablePrime(n, 7));
        EXPECT_FALSE(strongProbablePrime(n, 61));
        EXPECT_EQ(all[i] < 1000000000, i < std::size(kStrongPseudoprimesBelow1e9));
        if (i > 0) {
            EXPECT_LT(all[i - 1], all[i]);
        }
    }
    EXPECT_EQ(primeFactors(all.front()), (std::vector<std::int64_t>{13, 61, 397}));
}

TEST(StrongPseudoprimes, ThePrimalityTestAndTheRemainderScanFindEachComposite) {
    Candidate number = 0;
    RemainderScan scan(number);
    for (Candidate n : everyEntry()) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(isPrime(static_cast<ListValue>(n)));
        number = n;
        EXPECT_EQ(scan.run(), Outcome::Composite);
        for (std::int64_t p : primeFactors(n)) {
            EXPECT_TRUE(isPrime(static_cast<ListValue>(p))) << p;
        }
    }
}

// Over a database that reaches their square roots they split into the oracle's factors; over one
// that does not, each stays whole and is named as no prime.
TEST(StrongPseudoprimes, AFactorizationSplitsEachOrNamesItAsNoPrime) {
    const LineList toRoot = testing_support::primeList(kLargestCandidateBound);
    const LineList onlyTwo("2\r\n");
    Candidate Cislo = 0;
    RemainderScan otestuj(Cislo);
    const FactorCheck check = [&](Candidate factor) {
        Cislo = factor;
        return otestuj.run();
    };
    Factorization factorization;
    for (Candidate n : kStrongPseudoprimesBelow1e9) {
        SCOPED_TRACE(n);
        const std::string entry = std::to_string(n);
        std::string joined;
        for (std::int64_t p : primeFactors(n)) {
            joined += joined.empty() ? "" : "*";
            joined += std::to_string(p);
        }
        factorization.run(entry, toRoot, check);
        EXPECT_EQ(factorization.result, joined);
        EXPECT_TRUE(factorization.notPrime.empty());
        factorization.run(entry, onlyTwo, check);
        EXPECT_EQ(factorization.result, entry);
        EXPECT_EQ(factorization.notPrime, std::vector<std::string>{entry});
    }
}

}  // namespace
}  // namespace orvanta
