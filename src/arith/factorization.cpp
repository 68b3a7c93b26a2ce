#include "arith/factorization.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

#include "arith/primes.h"
#include "text/error.h"
#include "text/number_text.h"

namespace orvanta {

void Factorization::run(std::string_view entry, const LineList& database,
                        const FactorCheck& check) {
    divide(start(entry), database);
    finish(check);
}

std::int32_t Factorization::start(std::string_view entry) {
    result.clear();
    RozkladMemo.clear();
    Pozice = 0;
    warning.clear();
    return readNumber(entry);
}

void Factorization::finish(const FactorCheck& check) {
    joinFactors();
    checkFactors(check);
    if (result == "1") {
        warning = std::string("1") + std::string(kNotPrimeSuffix);
    }
}

// What dividing needs to know of a list, read once per text. A list of the consecutive primes
// holds the primes from 2 on, ascending, each as plain number text: dividing by it is trial
// division. Over any other list, the walk only acts at lines whose value divides the number and at
// the first line that fails (no number text, or 0); the index finds those lines by value.
struct Factorization::ListSummary {
    std::uint64_t version = 0;
    bool consecutivePrimes = false;
    std::uint32_t lastPrime = 0;    // consecutivePrimes: the list's last line
    std::size_t smallPrimesIn = 0;  // consecutivePrimes: how many of smallPrimes() the list holds
    int stop = 0;                   // the first line that fails, count() when none does
    std::vector<std::pair<std::int32_t, std::int32_t>> index;  // (value, line), sorted
};

namespace {

// The value of plain number text: digits only, no leading zero; false for anything else.
bool plainValue(std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.size() > 10 || text[0] == '0') {
        return false;
    }
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0x7FFFFFFFu) {
        return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

// Read straight through the text, a run at a time: every line the next prime as plain number text.
bool holdsConsecutivePrimes(const LineList& database, std::uint32_t& lastPrime) {
    if (database.empty() || !plainValue(database.lastLine(), lastPrime)) {
        return false;
    }
    const std::vector<std::string_view> parts = database.parts();
    std::size_t part = 0;
    const char* at = parts[0].data();
    const char* end = at + parts[0].size();
    int lines = 0;
    bool same = true;
    forEachPrimeRun(2, lastPrime, [&](std::span<const std::uint32_t> primes) {
        for (std::uint32_t p : primes) {
            if (at == end) {
                if (++part == parts.size()) {
                    same = false;
                    return false;
                }
                at = parts[part].data();
                end = at + parts[part].size();
            }
            const char* digit = at;
            std::uint64_t value = 0;
            while (digit < end && *digit >= '0' && *digit <= '9' && digit - at <= 10) {
                value = value * 10 + static_cast<unsigned>(*digit++ - '0');
            }
            const bool lastOfText = digit == end && part + 1 == parts.size();
            const bool lineEnd = end - digit >= 2 && digit[0] == '\r' && digit[1] == '\n';
            if (*at == '0' || value != p || !(lineEnd || lastOfText)) {
                same = false;
                return false;
            }
            at = lineEnd ? digit + 2 : digit;
            ++lines;
        }
        return true;
    });
    return same && lines == database.count();
}

}  // namespace

namespace {

struct RecordedText {
    std::uint64_t version = 0;
    std::uint32_t lastPrime = 0;
};

// The few texts recorded last: a build, its hand-over and the factorizations after it.
struct RecordedTexts {
    std::mutex lock;
    std::array<RecordedText, 4> texts{};
    std::size_t next = 0;
};

RecordedTexts& recordedTexts() {
    static RecordedTexts recorded;
    return recorded;
}

}  // namespace

void recordConsecutivePrimes(const LineList& list) {
    std::uint32_t lastPrime = 0;
    if (!plainValue(list.lastLine(), lastPrime)) {
        return;
    }
    RecordedTexts& recorded = recordedTexts();
    const std::lock_guard<std::mutex> held(recorded.lock);
    recorded.texts[recorded.next] = {list.version(), lastPrime};
    recorded.next = (recorded.next + 1) % recorded.texts.size();
}

std::uint32_t recordedLastPrime(std::uint64_t version) {
    RecordedTexts& recorded = recordedTexts();
    const std::lock_guard<std::mutex> held(recorded.lock);
    for (const RecordedText& text : recorded.texts) {
        if (version != 0 && text.version == version) {
            return text.lastPrime;
        }
    }
    return 0;
}

const Factorization::ListSummary& Factorization::summaryOf(const LineList& database) {
    if (summary_ && summary_->version == database.version()) {
        return *summary_;
    }
    auto summary = std::make_shared<ListSummary>();
    summary->version = database.version();
    summary->lastPrime = recordedLastPrime(database.version());
    summary->consecutivePrimes =
        summary->lastPrime != 0 || holdsConsecutivePrimes(database, summary->lastPrime);
    summary->stop = database.count();
    if (summary->consecutivePrimes) {
        const std::vector<std::uint32_t>& primes = smallPrimes().primes;
        summary->smallPrimesIn = static_cast<std::size_t>(
            std::upper_bound(primes.begin(), primes.end(), summary->lastPrime) - primes.begin());
    } else {
        for (int i = 0; i < database.count(); ++i) {
            std::int32_t value = 0;
            if (!tryReadNumber(database.line(i), value) || value == 0) {
                summary->stop = i;
                break;
            }
            if (value != 1 && value != -1) {
                summary->index.emplace_back(value, i);
            }
        }
        std::sort(summary->index.begin(), summary->index.end());
    }
    summary_ = std::move(summary);
    return *summary_;
}

// Gives what the walk over every line gives: each line in turn, tried again after it divided, a
// line 1 or -1 passed over, the first line that is no number text or 0 failing, the rest last.
void Factorization::divide(std::int32_t number, const LineList& database) {
    if (number != 0) {
        const ListSummary& summary = summaryOf(database);
        if (summary.consecutivePrimes) {
            divideByTrialDivision(number, summary);
        } else {
            divideByIndex(number, database, summary);
        }
        return;
    }
    RozkladMemo.append(NumberChars(number));
}

namespace {

// The working number as sign and magnitude (the magnitude of -2^31 fits 32 unsigned bits).
struct SignedMagnitude {
    bool negative;
    std::uint32_t magnitude;
    std::int32_t value() const {
        return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                        : static_cast<std::int32_t>(magnitude);
    }
};

SignedMagnitude split(std::int32_t number) {
    return {number < 0, static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(number)))};
}

}  // namespace

// Trial division up to the square root: the primes of the list beyond it can only divide what is
// left when that is itself a prime of the list.
void Factorization::divideByTrialDivision(std::int32_t number, const ListSummary& summary) {
    const std::vector<std::uint32_t>& primes = smallPrimes().primes;
    SignedMagnitude work = split(number);
    std::size_t i = 0;
    for (;;) {
        const std::size_t end = std::min(primesUpToRoot(work.magnitude), summary.smallPrimesIn);
        i = firstDividingPrime(work.magnitude, i, end);
        if (i >= end) {
            break;
        }
        const std::uint32_t p = primes[i];
        do {
            RozkladMemo.append(NumberChars(static_cast<std::int32_t>(p)));
            work.magnitude /= p;
        } while (work.magnitude % p == 0);
    }
    const bool rootCovered = primesUpToRoot(work.magnitude) <= summary.smallPrimesIn;
    if (work.magnitude > 1 && rootCovered && work.magnitude <= summary.lastPrime) {
        RozkladMemo.append(NumberChars(static_cast<std::int32_t>(work.magnitude)));
        work.magnitude = 1;
    }
    Pozice = summary.stop;  // the walk ends after the last line
    const std::int32_t left = work.value();
    if (left != 1 || RozkladMemo.empty()) {
        RozkladMemo.append(NumberChars(left));
    }
}

void Factorization::divideByIndex(std::int32_t number, const LineList& database,
                                  const ListSummary& summary) {
    // Every positive divisor of the magnitude from its prime factors.
    SignedMagnitude whole = split(number);
    std::vector<std::uint64_t> divisors{1};
    {
        const std::vector<std::uint32_t>& primes = smallPrimes().primes;
        std::uint32_t m = whole.magnitude;
        std::size_t i = 0;
        auto multiply = [&divisors](std::uint64_t p, int times) {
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
            const std::size_t end = primesUpToRoot(m);
            i = firstDividingPrime(m, i, end);
            if (i >= end) {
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
    // The lines whose value divides the number, in list order, before the first failing line.
    std::vector<std::pair<std::int32_t, std::int32_t>> steps;  // (line, value)
    for (std::uint64_t divisor : divisors) {
        for (std::int64_t value :
             {static_cast<std::int64_t>(divisor), -static_cast<std::int64_t>(divisor)}) {
            if (divisor < 2 || value > 0x7FFFFFFF || value < -0x7FFFFFFF - 1) {
                continue;
            }
            const auto key = static_cast<std::int32_t>(value);
            auto first = std::lower_bound(summary.index.begin(), summary.index.end(),
                                          std::make_pair(key, std::int32_t{-1}));
            for (auto it = first; it != summary.index.end() && it->first == key; ++it) {
                steps.emplace_back(it->second, key);
            }
        }
    }
    std::sort(steps.begin(), steps.end());
    std::int32_t work = number;
    for (const auto& [line, divisor] : steps) {
        if (work == 1 || work == -1) {
            break;
        }
        while (work % divisor == 0) {
            RozkladMemo.append(database.line(line));
            work /= divisor;
        }
    }
    Pozice = summary.stop;
    if (summary.stop < database.count() || database.empty()) {
        // The walk reaches this line whatever was divided before; it fails as the walk fails.
        if (readNumber(database.line(summary.stop)) == 0) {
            throw Error("Division by zero");
        }
    }
    if (work != 1 || RozkladMemo.empty()) {
        RozkladMemo.append(NumberChars(work));
    }
}

void Factorization::joinFactors() {
    Pozice = 0;
    std::string joined;
    for (; Pozice < RozkladMemo.count() - 1; ++Pozice) {
        joined += RozkladMemo.line(Pozice);
        joined += '*';
    }
    joined += RozkladMemo.lastLine();
    result = std::move(joined);
}

void Factorization::checkFactors(const FactorCheck& check) {
    std::string named;
    for (Pozice = 0; Pozice < RozkladMemo.count(); ++Pozice) {
        std::string_view factor = RozkladMemo.line(Pozice);
        const std::int32_t value = readNumber(factor);
        if (value > 2 && check(value) == Outcome::Composite) {
            if (!named.empty()) {
                named += ", ";
            }
            named += factor;
        }
    }
    if (!named.empty()) {
        named += kNotPrimeSuffix;
    }
    warning = std::move(named);
}

}  // namespace orvanta
