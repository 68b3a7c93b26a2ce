#include "arith/prime_runs.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "arith/primes.h"
#include "text/number_text.h"

namespace orvanta {

namespace {

// A block's runs and other lines, numbered within the block.
class PrimeRunsNote : public BlockNote {
public:
    PrimeRuns lines;
};

}  // namespace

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

namespace {

// Whether `next` is the prime after the prime `prime`. The gaps between 32-bit primes stay below
// 300, so a larger step has a prime between.
bool nextPrimeIs(std::uint32_t prime, std::uint32_t next) {
    if (next <= prime || next - prime > 300 || !isPrime(next)) {
        return false;
    }
    for (std::uint32_t n = prime + 1; n < next; ++n) {
        if (isPrime(n)) {
            return false;
        }
    }
    return true;
}

// Runs shorter than this are followed line by line; longer ones by the sieve.
constexpr std::size_t kSieveAfter = 64;

// Reads every line of block `piece` of the list.
std::shared_ptr<const PrimeRunsNote> readBlock(const LineList& list, std::size_t piece,
                                               std::size_t blockLines) {
    auto note = std::make_shared<PrimeRunsNote>();
    PrimeRuns& found = note->lines;
    auto lineAt = [&](std::size_t k) { return list.blockLineOf(piece, k); };
    std::size_t k = 0;
    while (k < blockLines) {
        const std::string_view text = lineAt(k);
        std::uint32_t first = 0;
        // Runs pay while they are long; in a list of scattered values every line is an other.
        const bool runsPay = found.runs.size() < 64 || found.runs.size() * 16 < k;
        if (!runsPay || !plainValue(text, first) || !isPrime(first)) {
            std::int32_t value = 0;
            const bool number = tryReadNumber(text, value);
            if (!number || value == 0) {
                found.others.push_back({static_cast<std::uint32_t>(k), value, true});
            } else if (value != 1 && value != -1) {
                found.others.push_back({static_cast<std::uint32_t>(k), value, false});
            }
            ++k;
            continue;
        }
        PrimeRun run{k, 1, first, first};
        ++k;
        std::uint32_t value = 0;
        while (k < blockLines && run.lines < kSieveAfter && plainValue(lineAt(k), value) &&
               nextPrimeIs(run.lastPrime, value)) {
            run.lastPrime = value;
            ++run.lines;
            ++k;
        }
        if (run.lines == kSieveAfter && run.lastPrime < 0x7FFFFFFFu) {
            forEachPrimeRun(
                run.lastPrime + 1, 0x7FFFFFFFu, [&](std::span<const std::uint32_t> primes) {
                    for (std::uint32_t p : primes) {
                        if (k == blockLines || !plainValue(lineAt(k), value) || value != p) {
                            return false;
                        }
                        run.lastPrime = p;
                        ++run.lines;
                        ++k;
                    }
                    return true;
                });
        }
        found.runs.push_back(run);
    }
    return note;
}

// The part of a block's runs and other lines that lines [first, first + lines) of it hold,
// numbered in the list from `line` on, added to `list`.
void addPiece(const LineList& database, std::size_t piece, const PrimeRuns& block,
              const LineList::NotedPiece& at, PrimeRuns& list) {
    const std::size_t end = at.first + at.lines;
    auto runAt = std::upper_bound(
        block.runs.begin(), block.runs.end(), at.first,
        [](std::size_t line, const PrimeRun& run) { return line < run.firstLine; });
    if (runAt != block.runs.begin()) {
        --runAt;
    }
    auto otherAt = std::lower_bound(
        block.others.begin(), block.others.end(), at.first,
        [](const OtherLine& other, std::size_t line) { return other.line < line; });
    auto valueAt = [&](std::size_t k) {
        std::uint32_t value = 0;
        plainValue(database.blockLineOf(piece, k), value);
        return value;
    };
    // Runs and other lines merged in line order.
    for (;;) {
        while (runAt != block.runs.end() && runAt->firstLine + runAt->lines <= at.first) {
            ++runAt;
        }
        const bool runLeft = runAt != block.runs.end() && runAt->firstLine < end;
        const bool otherLeft = otherAt != block.others.end() && otherAt->line < end;
        if (!runLeft && !otherLeft) {
            break;
        }
        if (otherLeft && (!runLeft || otherAt->line < runAt->firstLine)) {
            list.others.push_back({static_cast<std::uint32_t>(otherAt->line - at.first + at.line),
                                   otherAt->value, otherAt->fails});
            ++otherAt;
            continue;
        }
        const std::size_t from = std::max(runAt->firstLine, at.first);
        const std::size_t to = std::min(runAt->firstLine + runAt->lines, end);
        PrimeRun part{from - at.first + at.line, to - from,
                      from == runAt->firstLine ? runAt->firstPrime : valueAt(from),
                      to == runAt->firstLine + runAt->lines ? runAt->lastPrime : valueAt(to - 1)};
        // A run that goes on in the next piece, with nothing between, is one run.
        if (!list.runs.empty()) {
            PrimeRun& before = list.runs.back();
            if (before.firstLine + before.lines == part.firstLine &&
                nextPrimeIs(before.lastPrime, part.firstPrime)) {
                before.lines += part.lines;
                before.lastPrime = part.lastPrime;
                ++runAt;
                continue;
            }
        }
        list.runs.push_back(part);
        ++runAt;
    }
}

}  // namespace

std::optional<PrimeRuns> primeRunsOf(const LineList& list, bool readUnnoted) {
    PrimeRuns whole;
    const std::vector<LineList::NotedPiece> pieces = list.notedPieces();
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        auto note = std::dynamic_pointer_cast<const PrimeRunsNote>(pieces[p].note);
        if (!note) {
            if (!readUnnoted) {
                return std::nullopt;
            }
            note = readBlock(list, p, pieces[p].blockLines);
            list.keepNote(p, note);
        }
        addPiece(list, p, note->lines, pieces[p], whole);
    }
    return whole;
}

PrimeRuns primeRunsOf(const LineList& list) {
    return *primeRunsOf(list, true);
}

bool notedAsConsecutivePrimes(const LineList& list, std::uint32_t lastPrime) {
    const std::optional<PrimeRuns> noted = primeRunsOf(list, false);
    return noted && noted->others.empty() && noted->runs.size() == 1 &&
           noted->runs[0].firstPrime == 2 && noted->runs[0].lastPrime == lastPrime;
}

void noteConsecutivePrimes(const LineList& list) {
    const std::vector<LineList::NotedPiece> pieces = list.notedPieces();
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::size_t lines = pieces[p].blockLines;
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        // A block that holds lines past the list's piece keeps no note of them.
        if (pieces[p].first != 0 || pieces[p].lines != lines || lines == 0 ||
            !plainValue(list.blockLineOf(p, 0), first) ||
            !plainValue(list.blockLineOf(p, lines - 1), last)) {
            continue;
        }
        auto note = std::make_shared<PrimeRunsNote>();
        note->lines.runs.push_back({0, lines, first, last});
        list.keepNote(p, note);
    }
}

}  // namespace orvanta
