#include "arith/primes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvanta {

namespace {

// Squares and multiplies along the exponent's bits. Both factors stay below the 32-bit modulus, so
// their product fits 64 bits. For 2^5 mod 7, base runs 2, 4, 2 and result becomes 2, then 2 * 2 =
// 4.
std::uint32_t powMod(std::uint64_t base, std::uint32_t exponent, std::uint32_t modulus) {
    std::uint64_t result = 1;
    base %= modulus;
    while (exponent != 0) {
        if (exponent & 1u) {
            result = result * base % modulus;
        }
        base = base * base % modulus;
        exponent >>= 1;
    }
    return static_cast<std::uint32_t>(result);
}

// Needs an odd n above 1: for n = 1, d would be 0 and the halving loop would not end. One base can
// be fooled: 2047 = 23 * 89 passes base 2 because 2^1023 mod 2047 is 1, so isPrime combines
// several.
bool strongProbablePrime(std::uint32_t n, std::uint32_t base) {
    std::uint32_t d = n - 1;
    int twos = 0;
    while ((d & 1u) == 0) {
        d >>= 1;
        ++twos;
    }
    std::uint64_t x = powMod(base, d, n);
    if (x == 1 || x == n - 1) {
        return true;
    }
    for (int k = 1; k < twos; ++k) {
        x = x * x % n;
        if (x == n - 1) {
            return true;
        }
    }
    return false;
}

SmallPrimes makeSmallPrimes() {
    constexpr ListValue kLimit = 65537;
    // The last one's square is above every 32-bit number, so every composite one has its smallest
    // prime factor among them; a composite list value has it below its divisor bound.
    static_assert(std::uint64_t{kLimit} * kLimit > std::numeric_limits<std::uint32_t>::max());
    static_assert(kLimit >= kLargestListValueBound);
    std::vector<bool> composite(kLimit + 1, false);
    SmallPrimes table;
    for (ListValue n = 2; n <= kLimit; ++n) {
        if (composite[n]) {
            continue;
        }
        table.primes.push_back(n);
        for (std::uint64_t m = std::uint64_t{n} * n; m <= kLimit; m += n) {
            composite[m] = true;
        }
        // Newton's iteration doubles the correct low bits of the inverse at each step.
        std::uint32_t inverse = n;
        for (int step = 0; step < 5; ++step) {
            inverse *= 2u - n * inverse;
        }
        table.inverses.push_back(n % 2 == 1 ? inverse : 0);
        table.limits.push_back(n % 2 == 1 ? 0xFFFFFFFFu / n : 0);
        table.squares.push_back(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{n} * n, 0xFFFFFFFFu)));
    }
    return table;
}

}  // namespace

namespace {

// Arithmetic modulo an odd n below 2^31 in Montgomery form (x stands for x * 2^32 mod n): a
// product costs two multiplications and no division, and no sum below overflows 64 bits.
// isPrime takes it for every list value.
static_assert(std::uint64_t{kLargestListValue} < std::uint64_t{1} << 31);
class Montgomery {
public:
    explicit Montgomery(std::uint32_t n) : n_(n), negInverse_(0u - inverse(n)) {
        one_ = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % n);
        square_ = static_cast<std::uint32_t>(std::uint64_t{one_} * one_ % n);  // 2^64 mod n
    }
    std::uint32_t multiply(std::uint32_t a, std::uint32_t b) const {
        const std::uint64_t t = std::uint64_t{a} * b;
        const std::uint32_t m = static_cast<std::uint32_t>(t) * negInverse_;
        const auto r = static_cast<std::uint32_t>((t + std::uint64_t{m} * n_) >> 32);
        return r >= n_ ? r - n_ : r;
    }
    std::uint32_t of(std::uint32_t a) const { return multiply(a % n_, square_); }
    std::uint32_t one() const { return one_; }
    std::uint32_t minusOne() const { return n_ - one_; }

private:
    static std::uint32_t inverse(std::uint32_t n) {
        std::uint32_t x = n;  // right in 3 bits; Newton's step doubles them
        for (int step = 0; step < 4; ++step) {
            x *= 2u - n * x;
        }
        return x;
    }
    std::uint32_t n_;
    std::uint32_t negInverse_;
    std::uint32_t one_ = 0;
    std::uint32_t square_ = 0;
};

// The strong probable-prime test of an odd n below 2^31 to every base at once, the bases'
// squarings interleaved so that they overlap in the processor.
template <std::size_t Bases>
bool strongProbablePrimeFast(std::uint32_t n, const std::array<std::uint32_t, Bases>& bases) {
    const Montgomery mont(n);
    std::uint32_t d = n - 1;
    int twos = 0;
    while ((d & 1u) == 0) {
        d >>= 1;
        ++twos;
    }
    std::array<std::uint32_t, Bases> power{};
    std::array<std::uint32_t, Bases> x{};
    for (std::size_t b = 0; b < Bases; ++b) {
        power[b] = mont.of(bases[b]);
        x[b] = mont.one();
    }
    for (std::uint32_t e = d; e != 0; e >>= 1) {
        for (std::size_t b = 0; b < Bases; ++b) {
            if (e & 1u) {
                x[b] = mont.multiply(x[b], power[b]);
            }
            power[b] = mont.multiply(power[b], power[b]);
        }
    }
    for (std::size_t b = 0; b < Bases; ++b) {
        std::uint32_t y = x[b];
        bool passes = y == mont.one() || y == mont.minusOne();
        for (int k = 1; k < twos && !passes; ++k) {
            y = mont.multiply(y, y);
            passes = y == mont.minusOne();
        }
        if (!passes) {
            return false;
        }
    }
    return true;
}

// The odd primes below 2^16, one bit each for the odd numbers.
const std::vector<std::uint64_t>& oddPrimesBelow65536() {
    static const std::vector<std::uint64_t> bits = [] {
        std::vector<std::uint64_t> table(32768 / 64);
        for (ListValue p : smallPrimes().primes) {
            if (p % 2 == 1 && p < 65536) {
                table[p / 2 / 64] |= std::uint64_t{1} << (p / 2 % 64);
            }
        }
        return table;
    }();
    return bits;
}

// The factorization finds what is left of its number prime, and the check of its factors then
// tests the same number again: the last answer on each thread is kept for it.
struct LastAnswer {
    std::uint32_t number = 0;
    bool prime = false;
};
thread_local LastAnswer lastAnswer;

}  // namespace

void notePrime(std::uint32_t n) {
    lastAnswer = {n, true};
}

bool isPrime(ListValue n) {
    if (n < 2) {
        return false;
    }
    if (n % 2 == 0) {
        return n == 2;
    }
    if (n < 65536) {
        return (oddPrimesBelow65536()[n / 2 / 64] >> (n / 2 % 64) & 1) != 0;
    }
    for (std::uint32_t p : {3u, 5u, 7u, 11u, 13u, 61u}) {
        if (n % p == 0) {
            return false;
        }
    }
    if (n <= kLargestListValue) {
        LastAnswer& last = lastAnswer;
        if (n != last.number) {
            // Bases that decide every number below 25,326,001, and every one below 4,759,123,141.
            last.prime = n < 25326001 ? strongProbablePrimeFast<3>(n, {2, 3, 5})
                                      : strongProbablePrimeFast<3>(n, {2, 7, 61});
            last.number = n;
        }
        return last.prime;
    }
    return strongProbablePrime(n, 2) && strongProbablePrime(n, 7) && strongProbablePrime(n, 61);
}

Candidate divisorBound(Candidate n) {
    if (n < 1) {
        return 1;
    }
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n) {
        --root;
    }
    while ((root + 1) * (root + 1) <= n) {
        ++root;
    }
    return static_cast<Candidate>(root + 1);
}

const SmallPrimes& smallPrimes() {
    static const SmallPrimes table = makeSmallPrimes();
    return table;
}

std::size_t firstDividingPrime(std::uint32_t m, std::size_t first, std::size_t end) {
    const SmallPrimes& table = smallPrimes();
    for (std::size_t i = first; i < end; ++i) {
        if (i == 0 ? m % 2 == 0 : m * table.inverses[i] <= table.limits[i]) {
            return i;
        }
    }
    return end;
}

namespace {

constexpr std::size_t kBlock = 16;

// Whether one of the kBlock primes whose inverses and limits start there divides m: one
// multiplication and one comparison per prime, side by side in vector registers where the
// processor multiplies 32-bit lanes.
template <bool InLanes>
[[gnu::always_inline]] inline bool blockDivides(std::uint32_t m, const std::uint32_t* inverses,
                                                const std::uint32_t* limits) {
    if constexpr (InLanes) {
        using Lanes = std::uint32_t __attribute__((vector_size(32)));
        constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint32_t);
        static_assert(kBlock == 2 * kLanes);
        Lanes low;
        Lanes high;
        Lanes lowLimits;
        Lanes highLimits;
        std::memcpy(&low, inverses, sizeof low);
        std::memcpy(&high, inverses + kLanes, sizeof high);
        std::memcpy(&lowLimits, limits, sizeof lowLimits);
        std::memcpy(&highLimits, limits + kLanes, sizeof highLimits);
        const auto hits = (low * m <= lowLimits) | (high * m <= highLimits);
        std::uint64_t words[sizeof hits / 8];
        std::memcpy(words, &hits, sizeof hits);
        std::uint64_t any = 0;
        for (std::uint64_t word : words) {
            any |= word;
        }
        return any != 0;
    } else {
        unsigned any = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            any |= static_cast<unsigned>(m * inverses[k] <= limits[k]);
        }
        return any != 0;
    }
}

template <bool InLanes>
[[gnu::always_inline]] inline std::size_t searchToRoot(std::uint32_t m, std::size_t first,
                                                       std::size_t cap) {
    const SmallPrimes& table = smallPrimes();
    const std::uint32_t bounded = std::min(m, kLargestListValue);
    cap = std::min(cap, table.primes.size());
    std::size_t i = first;
    if (i == 0 && i < cap && bounded >= 4) {
        if (m % 2 == 0) {
            return 0;
        }
        i = 1;
    }
    const std::uint32_t* inverses = table.inverses.data();
    const std::uint32_t* limits = table.limits.data();
    const std::uint32_t* squares = table.squares.data();
    // Whole blocks below the root without a divisor are passed over with one test each.
    for (; i + kBlock <= cap && squares[i + kBlock - 1] <= bounded &&
           !blockDivides<InLanes>(m, inverses + i, limits + i);
         i += kBlock) {
    }
    for (; i < cap && squares[i] <= bounded; ++i) {
        if (i == 0 ? m % 2 == 0 : m * inverses[i] <= limits[i]) {
            return i;
        }
    }
    return cap;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Every x86-64 processor has SSE2, which multiplies no 32-bit lanes: there the primes are tried
// one by one, unless the processor has AVX2, which is asked once.
[[gnu::target("avx2")]] std::size_t searchToRootAvx2(std::uint32_t m, std::size_t first,
                                                     std::size_t cap) {
    return searchToRoot<true>(m, first, cap);
}

using Search = std::size_t (*)(std::uint32_t, std::size_t, std::size_t);

Search searchForThisProcessor() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? searchToRootAvx2 : firstDividingPrimeToRootOneByOne;
}
#endif

}  // namespace

std::size_t firstDividingPrimeToRootOneByOne(std::uint32_t m, std::size_t first, std::size_t cap) {
    return searchToRoot<false>(m, first, cap);
}

std::size_t firstDividingPrimeToRoot(std::uint32_t m, std::size_t first, std::size_t cap) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const Search search = searchForThisProcessor();
    return search(m, first, cap);
#else
    return searchToRoot<true>(m, first, cap);
#endif
}

std::size_t primesUpToRoot(std::uint32_t m) {
    // How many primes lie below each multiple of 64, up to the root of 2^32; the rest is counted.
    static const std::vector<std::uint16_t> below = [] {
        const std::vector<ListValue>& primes = smallPrimes().primes;
        std::vector<std::uint16_t> counts(65536 / 64 + 1);
        std::size_t i = 0;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            while (i < primes.size() && primes[i] < k * 64) {
                ++i;
            }
            counts[k] = static_cast<std::uint16_t>(i);
        }
        return counts;
    }();
    const std::vector<ListValue>& primes = smallPrimes().primes;
    const std::uint32_t root =
        static_cast<std::uint32_t>(
            divisorBound(static_cast<Candidate>(std::min(m, ListValue{kLargestListValue})))) -
        1;
    std::size_t i = below[root / 64];
    while (i < primes.size() && primes[i] <= root) {
        ++i;
    }
    return i;
}

std::size_t primeCountBound(std::uint64_t n) {
    // There are six primes up to 13, and this branch also keeps log(0) and log(1) out of the
    // formula.
    if (n < 17) {
        return 6;
    }
    const double x = static_cast<double>(n);
    return static_cast<std::size_t>(1.25506 * x / std::log(x)) + 1;
}

namespace {

// The sieve works on odd numbers only, one bit each: bit j of a segment stands for 2 * j + 1.
constexpr std::uint64_t kSegmentBits = std::uint64_t{1} << 18;  // 32 KiB, one level-1 cache
// The multiples of the smallest odd primes repeat: those of 3, 5, 7, 11 and 13 every 15015 odd
// numbers, of 17, 19 and 23 every 7429, of 29 and 31 every 899. A pattern of as many bytes (eight
// periods, so that it starts on a byte) for each group removes them with a copy and two ANDs.
struct Presieve {
    std::vector<std::uint32_t> primes;
    std::vector<std::uint8_t> pattern;
};

const std::vector<Presieve>& presieves() {
    static const std::vector<Presieve> groups = [] {
        std::vector<Presieve> made;
        for (const std::vector<std::uint32_t>& primes :
             {std::vector<std::uint32_t>{3, 5, 7, 11, 13}, std::vector<std::uint32_t>{17, 19, 23},
              std::vector<std::uint32_t>{29, 31}}) {
            std::size_t period = 1;
            for (std::uint32_t p : primes) {
                period *= p;
            }
            std::vector<std::uint8_t> bytes(period, 0);
            for (std::size_t j = 0; j < period * 8; ++j) {
                const std::uint64_t n = 2 * j + 1;
                if (std::all_of(primes.begin(), primes.end(),
                                [n](std::uint32_t p) { return n % p != 0; })) {
                    bytes[j / 8] |= static_cast<std::uint8_t>(1u << (j % 8));
                }
            }
            made.push_back({primes, std::move(bytes)});
        }
        return made;
    }();
    return groups;
}

// smallPrimes().primes[kFirstSiever] == 37, the first prime no pattern removes.
constexpr std::size_t kFirstSiever = 11;

void fillFromPatterns(std::uint8_t* bits, std::size_t bytes, std::uint64_t firstByte) {
    bool first = true;
    for (const Presieve& group : presieves()) {
        const std::vector<std::uint8_t>& pattern = group.pattern;
        std::size_t offset = static_cast<std::size_t>(firstByte % pattern.size());
        std::size_t done = 0;
        while (done < bytes) {
            const std::size_t run = std::min(bytes - done, pattern.size() - offset);
            if (first) {
                std::memcpy(bits + done, pattern.data() + offset, run);
            } else {
                for (std::size_t k = 0; k < run; ++k) {
                    bits[done + k] &= pattern[offset + k];
                }
            }
            done += run;
            offset = 0;
        }
        first = false;
    }
}

inline void clearBit(std::uint8_t* bits, std::uint64_t j) {
    bits[j >> 3] &= static_cast<std::uint8_t>(~(1u << (j & 7)));
}

inline void setBit(std::uint8_t* bits, std::uint64_t j) {
    bits[j >> 3] |= static_cast<std::uint8_t>(1u << (j & 7));
}

}  // namespace

void forEachPrimeRun(std::uint64_t from, std::uint64_t to,
                     const std::function<bool(std::span<const ListValue>)>& sink) {
    if (to < from || to < 2) {
        return;
    }
    if (from <= 2) {
        const ListValue two = 2;
        if (!sink(std::span<const ListValue>(&two, 1))) {
            return;
        }
    }
    if (to < 3) {
        return;
    }
    // Odd indices (number 2j + 1) from the first odd number >= max(from, 3) to the last <= to.
    const std::uint64_t firstIndex = std::max<std::uint64_t>(from, 3) / 2;
    const std::uint64_t lastIndex = (to - 1) / 2;
    if (firstIndex > lastIndex) {
        return;
    }
    const SmallPrimes& small = smallPrimes();
    // Sieving primes from 37 on, each with the odd index of its next multiple to cross off.
    std::vector<ListValue> sievers;
    std::vector<std::uint64_t> nextMultiple;
    std::size_t nextSiever = kFirstSiever;

    // A short range takes a short segment: small builds cost little.
    const std::uint64_t span = (lastIndex | 63) - (firstIndex & ~std::uint64_t{63}) + 1;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(std::min(span, kSegmentBits) / 8));
    std::vector<ListValue> found;
    for (std::uint64_t segment = firstIndex & ~std::uint64_t{63}; segment <= lastIndex;
         segment += kSegmentBits) {
        const std::uint64_t segmentEnd = std::min(segment + kSegmentBits, lastIndex + 1);
        const std::uint64_t highest = 2 * (segmentEnd - 1) + 1;
        const std::size_t bytes = static_cast<std::size_t>((segmentEnd - segment + 63) / 64 * 8);
        std::uint8_t* seg = bits.data();
        fillFromPatterns(seg, bytes, segment / 8);
        if (segment == 0) {
            clearBit(seg, 0);  // 1
            for (const Presieve& group : presieves()) {
                for (std::uint32_t p : group.primes) {
                    setBit(seg, p / 2);
                }
            }
        }
        while (nextSiever < small.primes.size() &&
               std::uint64_t{small.primes[nextSiever]} * small.primes[nextSiever] <= highest) {
            const std::uint64_t p = small.primes[nextSiever++];
            // The first odd multiple from p * p on that is not below this segment.
            std::uint64_t start = p * p;
            const std::uint64_t low = 2 * segment + 1;
            if (start < low) {
                start = (low + p - 1) / p * p;
                if (start % 2 == 0) {
                    start += p;
                }
            }
            sievers.push_back(static_cast<ListValue>(p));
            nextMultiple.push_back(start / 2);
        }
        // Within the segment the offsets fit 32 bits; four multiples are crossed off per step.
        const auto end = static_cast<std::uint32_t>(segmentEnd - segment);
        for (std::size_t k = 0; k < sievers.size(); ++k) {
            const std::uint32_t p = sievers[k];
            if (nextMultiple[k] >= segmentEnd) {
                continue;
            }
            auto j = static_cast<std::uint32_t>(nextMultiple[k] - segment);
            for (; j + 3 * p < end; j += 4 * p) {
                clearBit(seg, j);
                clearBit(seg, j + p);
                clearBit(seg, j + 2 * p);
                clearBit(seg, j + 3 * p);
            }
            for (; j < end; j += p) {
                clearBit(seg, j);
            }
            nextMultiple[k] = segment + j;
        }
        found.clear();
        for (std::size_t w = 0; w < bytes / 8; ++w) {
            std::uint64_t word;
            std::memcpy(&word, seg + 8 * w, 8);
            const std::uint64_t base = segment + 64 * w;
            while (word != 0) {
                const std::uint64_t j = base + static_cast<std::uint64_t>(__builtin_ctzll(word));
                word &= word - 1;
                if (j >= firstIndex && j <= lastIndex) {
                    found.push_back(static_cast<ListValue>(2 * j + 1));
                }
            }
        }
        if (!found.empty() && !sink(found)) {
            return;
        }
    }
}

}  // namespace orvanta
