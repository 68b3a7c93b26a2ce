#include "arith/factorization.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>

#include "arith/prime_runs.h"
#include "arith/primes.h"
#include "text/error.h"
#include "text/number_text.h"

namespace orvanta {

Candidate Factorization::start(std::string_view entry) {
    result.clear();
    RozkladMemo.clear();
    Pozice = 0;
    notPrime.clear();
    return readNumber(entry);
}

void Factorization::finish(const FactorCheck& check) {
    finishOver(RozkladMemo, check);
}

// What dividing needs to know of a list, found once per text from what its blocks keep. A list of
// the consecutive primes holds the primes from 2 on, ascending, each as plain number text:
// dividing by it is trial division. Over any other list, the walk only acts at lines whose value
// divides the number and at the first line that fails (no number text, or 0): a prime found in a
// run of consecutive primes, or a value of the index of the other lines.
struct Factorization::ListSummary {
    std::uint64_t version = 0;
    bool consecutivePrimes = false;
    ListValue lastPrime = 0;        // consecutivePrimes: the list's last line
    std::size_t smallPrimesIn = 0;  // consecutivePrimes: how many of smallPrimes() the list holds
    int stop = 0;                   // the first line that fails, count() when none does
    std::vector<PrimeRun> runs;     // before stop, in line order
    std::vector<std::size_t> runsByPrime;  // runs by first prime
    std::vector<ListValue> highestUpTo;    // over runsByPrime: the highest last prime so far
    std::vector<std::pair<Number, std::int32_t>> index;  // (value, line) of the other lines
    // Bit v of the low 16 bits of every magnitude in the index, so most divisors skip the search.
    std::vector<std::uint64_t> inIndex = std::vector<std::uint64_t>(1024);
    bool mayBeInIndex(std::uint64_t magnitude) const {
        return (inIndex[(magnitude >> 6) & 1023] >> (magnitude & 63) & 1) != 0;
    }
};

const Factorization::ListSummary& Factorization::summaryOf(const LineList& database) {
    if (summary_ && summary_->version == database.version()) {
        return *summary_;
    }
    auto summary = std::make_shared<ListSummary>();
    summary->version = database.version();
    summary->stop = database.count();
    const PrimeRuns found = primeRunsOf(database);
    for (const OtherLine& other : found.others) {
        if (other.fails) {
            summary->stop = static_cast<int>(other.line);
            break;
        }
        summary->index.emplace_back(other.value, static_cast<std::int32_t>(other.line));
    }
    const auto stop = static_cast<std::size_t>(summary->stop);
    const std::vector<PrimeRun>& runs = found.runs;
    summary->consecutivePrimes = found.others.empty() && runs.size() == 1 &&
                                 runs[0].firstPrime == 2 && runs[0].lines == stop;
    if (summary->consecutivePrimes) {
        summary->lastPrime = runs[0].lastPrime;
        const std::vector<ListValue>& primes = smallPrimes().primes;
        summary->smallPrimesIn = static_cast<std::size_t>(
            std::upper_bound(primes.begin(), primes.end(), summary->lastPrime) - primes.begin());
    } else {
        for (const PrimeRun& run : runs) {
            if (run.firstLine >= stop) {
                break;
            }
            summary->runs.push_back(run);
        }
        std::vector<std::size_t>& byPrime = summary->runsByPrime;
        for (std::size_t r = 0; r < summary->runs.size(); ++r) {
            byPrime.push_back(r);
        }
        std::sort(byPrime.begin(), byPrime.end(), [&](std::size_t a, std::size_t b) {
            return summary->runs[a].firstPrime < summary->runs[b].firstPrime;
        });
        ListValue highest = 0;
        for (std::size_t r : byPrime) {
            highest = std::max(highest, summary->runs[r].lastPrime);
            summary->highestUpTo.push_back(highest);
        }
        std::sort(summary->index.begin(), summary->index.end());
        for (const auto& [value, line] : summary->index) {
            const auto magnitude = static_cast<std::uint64_t>(std::abs(std::int64_t{value}));
            summary->inIndex[(magnitude >> 6) & 1023] |= std::uint64_t{1} << (magnitude & 63);
        }
    }
    summary_ = std::move(summary);
    return *summary_;
}

namespace {

// The working number as sign and magnitude (the magnitude of -2^31 fits 32 unsigned bits).
struct SignedMagnitude {
    bool negative;
    std::uint32_t magnitude;
    Candidate value() const {
        return negative ? static_cast<Candidate>(-static_cast<std::int64_t>(magnitude))
                        : static_cast<Candidate>(magnitude);
    }
};

SignedMagnitude split(Candidate number) {
    return {number < 0, static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(number)))};
}

}  // namespace

// The factors of a factorization over the consecutive primes, as the numbers the factor list
// writes: a 32-bit magnitude has at most 32 prime factors, and one more line may follow them.
struct Factorization::Factors {
    std::array<ListValue, 34> found{};  // the positive ones, in order
    std::size_t count = 0;
    std::optional<std::int32_t> last;  // a last factor below 1
};

// Trial division up to the square root: the primes of the list beyond it can only divide what is
// left when that is itself a prime of the list.
Factorization::Factors Factorization::divideByTrialDivision(Candidate number,
                                                            const ListSummary& summary) {
    const SmallPrimes& small = smallPrimes();
    const std::vector<ListValue>& primes = small.primes;
    SignedMagnitude work = split(number);
    Factors factors;
    std::array<std::uint32_t, 34>& found = factors.found;
    std::size_t& count = factors.count;
    const std::size_t listed = summary.smallPrimesIn;
    std::size_t i = 0;
    for (;;) {
        i = firstDividingPrimeToRoot(work.magnitude, i, listed);
        if (i >= listed) {
            break;
        }
        const ListValue p = primes[i];
        if (i == 0) {
            do {
                found[count++] = 2;
                work.magnitude >>= 1;
            } while ((work.magnitude & 1u) == 0);
            continue;
        }
        // A multiple of an odd p times p's inverse is the quotient, with no division.
        const std::uint32_t inverse = small.inverses[i];
        const std::uint32_t limit = small.limits[i];
        do {
            found[count++] = p;
            work.magnitude *= inverse;
        } while (work.magnitude * inverse <= limit);
    }
    // No prime up to its root divides what is left when the list holds them all.
    if (work.magnitude > 1 && (listed == primes.size() || work.magnitude < small.squares[listed])) {
        notePrime(work.magnitude);  // the check of the factors finds it prime at once
    }
    // What is left is 1, a prime, or has only prime factors beyond the list's last prime: a
    // prime of the list when it is not above the last.
    if (work.magnitude > 1 && work.magnitude <= summary.lastPrime) {
        found[count++] = work.magnitude;
        work.magnitude = 1;
    }
    Pozice = summary.stop;  // the walk ends after the last line
    const Candidate left = work.value();
    const bool leftStays = left != 1 || count == 0;
    if (leftStays && left > 0) {
        found[count++] = static_cast<ListValue>(left);
    }
    RozkladMemo.appendNumbers(std::span<const ListValue>(found.data(), count));
    if (leftStays && left <= 0) {
        RozkladMemo.append(NumberChars(left));
        factors.last = left;
    }
    return factors;
}

void Factorization::divideByIndex(Candidate number, const LineList& database,
                                  const ListSummary& summary) {
    // The distinct prime factors of the magnitude, ascending, and every positive divisor.
    SignedMagnitude whole = split(number);
    std::vector<ListValue> factors;
    std::vector<std::uint64_t> divisors{1};
    {
        const std::vector<ListValue>& primes = smallPrimes().primes;
        std::uint32_t m = whole.magnitude;
        std::size_t i = 0;
        auto multiply = [&](ListValue p, int times) {
            factors.push_back(p);
            if (summary.index.empty()) {
                return;
            }
            const std::size_t before = divisors.size();
            std::uint64_t power = 1;
            for (int t = 0; t < times; ++t) {
                power *= p;
                for (std::size_t k = 0; k < before; ++k) {
                    divisors.push_back(divisors[k] * power);
                }
            }
        };
        for (;;) {
            i = firstDividingPrimeToRoot(m, i, primes.size());
            if (i >= primes.size()) {
                break;
            }
            int times = 0;
            while (m % primes[i] == 0) {
                m /= primes[i];
                ++times;
            }
            multiply(primes[i], times);
        }
        if (m > 1) {
            multiply(m, 1);
        }
    }
    // The other lines whose value divides the number, before the first failing line.
    std::vector<std::pair<std::int32_t, Number>> steps;  // (line, value)
    for (std::uint64_t divisor : divisors) {
        if (!summary.mayBeInIndex(divisor)) {
            continue;
        }
        for (std::int64_t value :
             {static_cast<std::int64_t>(divisor), -static_cast<std::int64_t>(divisor)}) {
            if (divisor < 2 || value > kLargestNumber || value < kSmallestNumber) {
                continue;
            }
            const auto key = static_cast<Number>(value);
            auto first = std::lower_bound(summary.index.begin(), summary.index.end(),
                                          std::make_pair(key, std::int32_t{-1}));
            for (auto it = first; it != summary.index.end() && it->first == key; ++it) {
                steps.emplace_back(it->second, key);
            }
        }
    }
    // The prime factors the runs hold. No other line stands inside a run, and a run's primes
    // ascend, so a run's first line and the prime order them among the other steps.
    const std::size_t otherSteps = steps.size();
    for (ListValue p : factors) {
        const auto past = std::upper_bound(
            summary.runsByPrime.begin(), summary.runsByPrime.end(), p,
            [&](ListValue value, std::size_t r) { return value < summary.runs[r].firstPrime; });
        for (auto at = past - summary.runsByPrime.begin(); at > 0; --at) {
            const std::size_t k = static_cast<std::size_t>(at) - 1;
            if (summary.highestUpTo[k] < p) {
                break;
            }
            const PrimeRun& run = summary.runs[summary.runsByPrime[k]];
            if (run.lastPrime >= p) {
                steps.emplace_back(static_cast<std::int32_t>(run.firstLine),
                                   static_cast<Number>(p));
            }
        }
    }
    const auto fromRun = [&](std::size_t step) { return step >= otherSteps; };
    std::vector<std::size_t> order(steps.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return steps[a] < steps[b]; });
    Candidate work = number;
    for (std::size_t k : order) {
        const auto [line, divisor] = steps[k];
        if (work == 1 || work == -1) {
            break;
        }
        while (work % divisor == 0) {
            if (fromRun(k)) {
                RozkladMemo.append(NumberChars(divisor));
            } else {
                RozkladMemo.append(database.line(line));
            }
            work /= divisor;
        }
    }
    Pozice = summary.stop;
    if (summary.stop < database.count() || database.empty()) {
        // The walk reaches this line whatever was divided before; it fails as the walk fails.
        if (readNumber(database.line(summary.stop)) == 0) {
            throw Error(ErrorKind::DivisionByZero);
        }
    }
    if (work != 1 || RozkladMemo.empty()) {
        RozkladMemo.append(NumberChars(work));
    }
}

// Hands each line of the list to `visit` in order, with a way to read its value, walking its runs
// once: no line lies across two runs.
template <typename Visit>
void Factorization::forEachFactor(const LineList& list, const Visit& visit) {
    for (std::string_view run : list.parts()) {
        while (!run.empty()) {
            const std::size_t end = run.find("\r\n");
            const std::string_view line = run.substr(0, end);
            visit(line, [line] { return readNumber(line); });
            run.remove_prefix(end == std::string_view::npos ? run.size() : end + 2);
        }
    }
}

// The same for factors the list holds as the numbers' own text: nothing is read back.
template <typename Visit>
void Factorization::forEachFactor(const Factors& factors, const Visit& visit) {
    for (std::size_t k = 0; k < factors.count; ++k) {
        const auto value = static_cast<std::int32_t>(factors.found[k]);
        visit(NumberChars(value).view(), [value] { return value; });
    }
    if (factors.last) {
        const std::int32_t value = *factors.last;
        visit(NumberChars(value).view(), [value] { return value; });
    }
}

// Joins the factors with "*" into the result, then tests each one above 2 in the list's order.
template <typename FactorList>
void Factorization::finishOver(const FactorList& factors, const FactorCheck& check) {
    std::string joined;
    int count = 0;
    forEachFactor(factors, [&](std::string_view factor, const auto&) {
        if (count++ != 0) {
            joined += '*';
        }
        joined += factor;
    });
    Pozice = std::max(count - 1, 0);
    result = std::move(joined);

    std::vector<std::string> named;
    Pozice = 0;
    forEachFactor(factors, [&](std::string_view factor, const auto& valueOf) {
        const std::int32_t value = valueOf();
        if (value > 2 && check(value) == Outcome::Composite) {
            named.emplace_back(factor);
        }
        ++Pozice;
    });
    notPrime = std::move(named);
    if (result == "1") {
        notPrime = {result};
    }
}

// Gives what the walk over every line gives: each line in turn, tried again after it divided, a
// line 1 or -1 passed over, the first line that is no number text or 0 failing, the rest last.
void Factorization::run(std::string_view entry, const LineList& database,
                        const FactorCheck& check) {
    const std::int32_t number = start(entry);
    if (number == 0) {
        RozkladMemo.append(NumberChars(number));
    } else if (const ListSummary& summary = summaryOf(database); summary.consecutivePrimes) {
        finishOver(divideByTrialDivision(number, summary), check);
        return;
    } else {
        divideByIndex(number, database, summary);
    }
    finish(check);
}

}  // namespace orvanta
