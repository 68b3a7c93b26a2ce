#include "arith/prime_runs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "arith/primes.h"
#include "text/number_text.h"
#include "text/together.h"

namespace orvanta {

namespace {

// A block's runs and other lines, numbered within the block.
class PrimeRunsNote : public BlockNote {
public:
    PrimeRuns lines;
};

}  // namespace

bool plainValue(std::string_view text, ListValue& value) {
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
    if (v > kLargestListValue) {
        return false;
    }
    value = static_cast<ListValue>(v);
    return true;
}

namespace {

// Whether `next` is the prime after the prime `prime`. The gaps between 32-bit primes stay below
// 300, so a larger step has a prime between.
bool nextPrimeIs(ListValue prime, ListValue next) {
    if (next <= prime || next - prime > 300 || !isPrime(next)) {
        return false;
    }
    for (ListValue n = prime + 1; n < next; ++n) {
        if (isPrime(n)) {
            return false;
        }
    }
    return true;
}

// The value of eight decimal digits, or false when one of them is no digit: all eight at once.
bool eightDigits(const char* text, std::uint64_t& value) {
    std::uint64_t chars = 0;
    std::memcpy(&chars, text, 8);
    if constexpr (std::endian::native == std::endian::big) {
        chars = __builtin_bswap64(chars);  // the first digit in the lowest byte
    }
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
    constexpr std::uint64_t kZeros = 0x3030303030303030u;
    if ((chars & kHigh) != kZeros || ((chars + 0x0606060606060606u) & kHigh) != kZeros) {
        return false;
    }
    std::uint64_t d = chars - kZeros;
    d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFu;
    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFu;
    value = (d * 10000 + (d >> 32)) & 0xFFFFFFFFu;
    return true;
}

// Whether the line at `at` of `lines` is the plain number text of `number`, `digits` long,
// followed by a line end or by the end of `lines`. Each line is read on its own, so the
// processor reads the next ones while it still checks one.
bool lineIsNumber(std::string_view lines, std::size_t at, std::uint32_t number,
                  std::size_t digits) {
    const std::size_t left = lines.size() - at;
    const char* text = lines.data() + at;
    if (left < digits || (left != digits && (left < digits + 2 || text[digits] != '\r' ||
                                             text[digits + 1] != '\n'))) {
        return false;
    }
    if (digits < 8) {
        ListValue value = 0;
        return plainValue(std::string_view(text, digits), value) && value == number;
    }
    std::uint64_t value = 0;
    if (!eightDigits(text + digits - 8, value)) {
        return false;
    }
    std::uint64_t scale = 100000000;
    for (std::size_t k = digits - 8; k-- > 0; scale *= 10) {
        if (text[k] < '0' || text[k] > '9') {
            return false;
        }
        value += static_cast<std::uint64_t>(text[k] - '0') * scale;
    }
    return value == number;
}

// Runs shorter than this are followed line by line; longer ones by the sieve.
constexpr std::size_t kSieveAfter = 64;

std::size_t linesPerPart_ = std::size_t{1} << 18;
std::size_t linesPerThread_ = std::size_t{1} << 20;

// Lines read between two looks at the cancel flag outside runs.
constexpr std::size_t kLinesBetweenLooks = 4096;

// Reads lines [from, to) of block `piece` of the list, numbered within the block, into `found`;
// gives false when `cancelled` was set before the end.
bool readLines(const LineList& list, std::size_t piece, std::size_t from, std::size_t to,
               const std::atomic<bool>& cancelled, PrimeRuns& found) {
    auto lineAt = [&](std::size_t k) { return list.blockLineOf(piece, k); };
    std::size_t k = from;
    std::size_t nextLook = from;
    while (k < to) {
        if (k >= nextLook) {
            if (cancelled.load(std::memory_order_relaxed)) {
                return false;
            }
            nextLook = k + kLinesBetweenLooks;
        }
        const std::string_view text = lineAt(k);
        ListValue first = 0;
        // Runs pay while they are long; in a list of scattered values every line is an other.
        const bool runsPay = found.runs.size() < 64 || found.runs.size() * 16 < k - from;
        if (!runsPay || !plainValue(text, first) || !isPrime(first)) {
            Number value = 0;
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
        ListValue value = 0;
        while (k < to && run.lines < kSieveAfter && plainValue(lineAt(k), value) &&
               nextPrimeIs(run.lastPrime, value)) {
            run.lastPrime = value;
            ++run.lines;
            ++k;
        }
        if (run.lines == kSieveAfter && run.lastPrime < kLargestListValue) {
            // The lines from here on are read straight from the block's text and compared with
            // the next primes.
            const std::string_view lines = list.blockLinesOf(piece, k, to);
            std::size_t at = 0;
            forEachPrimeRun(run.lastPrime + 1, kLargestListValue,
                            [&](std::span<const ListValue> primes) {
                                if (cancelled.load(std::memory_order_relaxed)) {
                                    return false;
                                }
                                for (ListValue p : primes) {
                                    const std::size_t digits = decimalLength(p);
                                    if (k == to || !lineIsNumber(lines, at, p, digits)) {
                                        return false;
                                    }
                                    at += digits + 2;
                                    run.lastPrime = p;
                                    ++run.lines;
                                    ++k;
                                }
                                return true;
                            });
            nextLook = k;
        }
        found.runs.push_back(run);
    }
    return !cancelled.load(std::memory_order_relaxed);
}

// Appends what the lines after `whole`'s were found to hold: a run that goes on across the cut
// is one run.
void appendLines(PrimeRuns& whole, PrimeRuns&& next) {
    auto firstRun = next.runs.begin();
    if (!whole.runs.empty() && firstRun != next.runs.end()) {
        PrimeRun& before = whole.runs.back();
        const bool otherBetween =
            !next.others.empty() && next.others.front().line < firstRun->firstLine;
        if (!otherBetween && before.firstLine + before.lines == firstRun->firstLine &&
            nextPrimeIs(before.lastPrime, firstRun->firstPrime)) {
            before.lines += firstRun->lines;
            before.lastPrime = firstRun->lastPrime;
            ++firstRun;
        }
    }
    whole.runs.insert(whole.runs.end(), firstRun, next.runs.end());
    whole.others.insert(whole.others.end(), next.others.begin(), next.others.end());
}

// Lines [from, to) of one block that is still to be read.
struct ReadPart {
    std::size_t piece;
    std::size_t from;
    std::size_t to;
    PrimeRuns found;
    bool done = false;
};

// Reads every line of the blocks of these pieces, each block once however many pieces share it,
// the blocks cut into parts that threads take in turn; gives a note for each block in the order
// given, or nothing once `cancelled` was set.
std::optional<std::vector<std::shared_ptr<const PrimeRunsNote>>> readBlocks(
    const LineList& list, const std::vector<std::size_t>& pieces,
    const std::vector<std::size_t>& blockLines, const std::atomic<bool>& cancelled) {
    std::vector<ReadPart> parts;
    std::size_t total = 0;
    for (std::size_t b = 0; b < pieces.size(); ++b) {
        const std::size_t lines = blockLines[b];
        for (std::size_t from = 0; from == 0 || from < lines; from += linesPerPart_) {
            parts.push_back({pieces[b], from, std::min(from + linesPerPart_, lines), {}});
        }
        total += lines;
    }
    const std::size_t cores = usableCores();
    const std::size_t threads = std::clamp<std::size_t>(total / linesPerThread_, 1, cores);
    std::atomic<std::size_t> next{0};
    runTogether(threads, [&](std::size_t) {
        for (std::size_t i = next++; i < parts.size(); i = next++) {
            ReadPart& part = parts[i];
            part.done = readLines(list, part.piece, part.from, part.to, cancelled, part.found);
        }
    });
    if (!std::all_of(parts.begin(), parts.end(), [](const ReadPart& part) { return part.done; })) {
        return std::nullopt;
    }
    std::vector<std::shared_ptr<const PrimeRunsNote>> notes;
    auto part = parts.begin();
    for (std::size_t b = 0; b < pieces.size(); ++b) {
        auto note = std::make_shared<PrimeRunsNote>();
        for (; part != parts.end() && part->piece == pieces[b]; ++part) {
            appendLines(note->lines, std::move(part->found));
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

const std::atomic<bool> kNeverCancelled{false};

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
        ListValue value = 0;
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

// The runs and other lines of the list; nothing when a block has no note and `readUnnoted` is
// false, or when `cancelled` was set before the reading ended.
std::optional<PrimeRuns> primeRunsOf(const LineList& list, bool readUnnoted,
                                     const std::atomic<bool>& cancelled) {
    const std::vector<LineList::NotedPiece> pieces = list.notedPieces();
    std::vector<std::shared_ptr<const PrimeRunsNote>> notes(pieces.size());
    std::vector<std::size_t> unread;  // a piece of each block without a note
    std::vector<std::size_t> unreadLines;
    std::map<const void*, std::size_t> firstPieceOf;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        notes[p] = std::dynamic_pointer_cast<const PrimeRunsNote>(pieces[p].note);
        if (!notes[p] && firstPieceOf.emplace(pieces[p].block, p).second) {
            unread.push_back(p);
            unreadLines.push_back(pieces[p].blockLines);
        }
    }
    if (!unread.empty()) {
        if (!readUnnoted) {
            return std::nullopt;
        }
        auto read = readBlocks(list, unread, unreadLines, cancelled);
        if (!read) {
            return std::nullopt;
        }
        for (std::size_t b = 0; b < unread.size(); ++b) {
            list.keepNote(unread[b], (*read)[b]);
            notes[unread[b]] = std::move((*read)[b]);
        }
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            if (!notes[p]) {
                notes[p] = notes[firstPieceOf.at(pieces[p].block)];
            }
        }
    }
    PrimeRuns whole;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        addPiece(list, p, notes[p]->lines, pieces[p], whole);
    }
    return whole;
}

PrimeRuns primeRunsOf(const LineList& list) {
    return *primeRunsOf(list, true, kNeverCancelled);
}

bool readPrimeRuns(const LineList& list, const std::atomic<bool>& cancelled) {
    return primeRunsOf(list, true, cancelled).has_value();
}

ReadingSplit setReadingSplit(ReadingSplit split) {
    const ReadingSplit before{linesPerPart_, linesPerThread_};
    linesPerPart_ = std::max<std::size_t>(split.linesPerPart, 1);
    linesPerThread_ = std::max<std::size_t>(split.linesPerThread, 1);
    return before;
}

void ListReading::start(const LineList& list) {
    job_.cancel();
    list_ = list;
    job_.restart([this](const std::atomic<bool>& cancelled) { readPrimeRuns(list_, cancelled); });
}

void ListReading::wait() {
    job_.wait();
    list_ = LineList();  // the text is let go here, on the thread that owns it
}

ListReading::~ListReading() {
    job_.cancel();
}

bool notedAsConsecutivePrimes(const LineList& list, ListValue lastPrime) {
    const std::optional<PrimeRuns> noted = primeRunsOf(list, false, kNeverCancelled);
    return noted && noted->others.empty() && noted->runs.size() == 1 &&
           noted->runs[0].firstPrime == 2 && noted->runs[0].lastPrime == lastPrime;
}

void noteConsecutivePrimes(const LineList& list) {
    const std::vector<LineList::NotedPiece> pieces = list.notedPieces();
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::size_t lines = pieces[p].blockLines;
        ListValue first = 0;
        ListValue last = 0;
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
