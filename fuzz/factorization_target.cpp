// Factorization over arbitrary lists against a walk written from the rules: every line in turn,
// each divisor tried again after it divided, the leftover last, the factors above 2 checked. Over
// a list of consecutive primes the factors also multiply back to the number.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "arith/factorization.h"
#include "arith/prime_runs.h"
#include "fuzz_targets.h"
#include "reference.h"
#include "text/error.h"
#include "text/number_text.h"

namespace orvanta::fuzz {

namespace {

bool composite(std::int64_t n) {
    for (std::int64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return true;
        }
    }
    return n == 2;  // the scan's divisor 2 divides 2 itself
}

struct Expected {
    std::optional<Error> failure;  // none when the walk ends
    std::vector<std::string> factors;
    std::string result;
    std::vector<std::string> notPrime;
};

Expected walk(const std::string& entry, const std::vector<std::string>& lines) {
    Expected e;
    Candidate n = 0;
    if (!tryReadNumber(entry, n)) {
        e.failure = notANumber(entry);
        return e;
    }
    if (n != 0) {
        // An empty list reads its line 0 as the empty text.
        const std::size_t count = std::max<std::size_t>(lines.size(), 1);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string line = i < lines.size() ? lines[i] : "";
            Number d = 0;
            if (!tryReadNumber(line, d)) {
                e.failure = notANumber(line);
                return e;
            }
            if (d == 0) {
                e.failure = Error(ErrorKind::DivisionByZero);
                return e;
            }
            while (d != 1 && d != -1 && n % d == 0) {
                e.factors.push_back(line);
                n /= d;
            }
        }
    }
    if (n != 1 || e.factors.empty()) {
        e.factors.push_back(std::to_string(n));
    }
    for (std::size_t k = 0; k < e.factors.size(); ++k) {
        e.result += (k == 0 ? "" : "*") + e.factors[k];
        const Candidate value = readNumber(e.factors[k]);
        if (value > 2 && composite(value)) {
            e.notPrime.push_back(e.factors[k]);
        }
    }
    if (e.result == "1") {
        e.notPrime = {"1"};
    }
    return e;
}

// The most lines of consecutive primes a list starts with: every prime whose square is a 32-bit
// number, and a few more.
constexpr std::size_t kMostPrimeLines = 6600;

std::vector<std::string> consecutivePrimes(std::size_t howMany) {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> lines;
        for (std::int64_t n = 2; lines.size() < kMostPrimeLines; ++n) {
            if (!composite(n)) {
                lines.push_back(std::to_string(n));
            }
        }
        return lines;
    }();
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(howMany)};
}

// Bits 2-7 of the kind: how many primes the list starts with; the highest value stands for the
// whole database's worth.
std::size_t primeLines(std::uint8_t kind) {
    const std::size_t length = kind >> 2;
    return length == 63 ? kMostPrimeLines : 1 + length * 13;
}

}  // namespace

int factorizationTarget(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    // Byte 0: the list's kind; bytes 1-4: the number; the rest: the lines, separated by bytes 10.
    const std::uint8_t kind = data[0];
    Candidate number = 0;
    for (int k = 1; k <= 4; ++k) {
        number = static_cast<Candidate>(static_cast<std::uint32_t>(number) << 8 | data[k]);
    }
    if (kind & 1) {
        number %= 1000000000;  // what the entry field can hold
    }
    std::vector<std::string> lines;
    if (kind & 2) {
        lines = consecutivePrimes(primeLines(kind));
    }
    std::string rest(reinterpret_cast<const char*>(data + 5), size - 5);
    std::size_t start = 0;
    while (start < rest.size()) {
        const std::size_t end = rest.find('\n', start);
        const std::size_t stop = end == std::string::npos ? rest.size() : end;
        if ((kind & 2) != 0 && stop > start) {
            // Over the primes, a piece overwrites the line its first byte names.
            const auto at = static_cast<unsigned char>(rest[start]) % lines.size();
            lines[at] = rest.substr(start + 1, stop - start - 1);
        } else {
            lines.push_back(rest.substr(start, stop - start));
        }
        start = stop + 1;
    }
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos) {
            return 0;  // a line holds no line end
        }
    }
    // The whole database's worth of primes is made as a loaded file is, its changed lines in the
    // same block, and read in long parts, so that far into a run the lines are read straight from
    // the text. Other lists are read in parts of three lines, so that runs and failing lines meet
    // the cuts between.
    const bool asLoaded = (kind & 2) != 0 && primeLines(kind) == kMostPrimeLines;
    const ReadingSplitFor split(asLoaded ? ReadingSplit{std::size_t{1} << 18, std::size_t{1} << 30}
                                         : ReadingSplit{3, std::size_t{1} << 30});
    // Over the other primes, the list is the primes read once and then edited, as a person edits
    // a database: the untouched lines keep what was found out about them.
    LineList database;
    if ((kind & 2) != 0 && !asLoaded) {
        for (const std::string& line : consecutivePrimes(primeLines(kind))) {
            database.append(line);
        }
        Factorization first;
        try {
            first.run("12", database, [](Candidate) { return Outcome::Prime; });
        } catch (const Error&) {
        }
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto i = static_cast<int>(k);
        if (i >= database.count()) {
            database.append(lines[k]);
        } else if (database.line(i) != lines[k]) {
            database.replace(i, lines[k]);
        }
    }
    const std::string entry = numberText(number);
    const Expected expected = walk(entry, lines);

    // The program's factorization and the walk over every line, each against the oracle.
    const auto check = [&](auto& factorization) {
        Candidate Cislo = 0;
        RemainderScan otestuj(Cislo);
        std::optional<Error> failure;
        try {
            factorization.run(entry, database, [&](Candidate factor) {
                Cislo = factor;
                return otestuj.run();
            });
        } catch (const Error& error) {
            failure = error;
        }
        require(failure == expected.failure);
        require(factorization.RozkladMemo.count() == static_cast<int>(expected.factors.size()));
        for (std::size_t k = 0; k < expected.factors.size(); ++k) {
            require(factorization.RozkladMemo.line(static_cast<int>(k)) == expected.factors[k]);
        }
        if (!failure) {
            require(factorization.result == expected.result);
            require(factorization.notPrime == expected.notPrime);
        } else {
            require(factorization.result.empty() && factorization.notPrime.empty());
        }
    };
    Factorization fast;
    check(fast);
    reference::FullWalkFactorization walk;
    check(walk);
    // Over consecutive primes left as they are, the factors multiply back to the number.
    if ((kind & 2) != 0 && rest.empty() && !expected.failure) {
        std::int64_t product = 1;
        for (const std::string& factor : expected.factors) {
            product *= readNumber(factor);
        }
        require(product == number || (number == 0 && expected.factors.size() == 1));
    }
    return 0;
}

}  // namespace orvanta::fuzz
