#include "arith/building.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "arith/database_stream.h"
#include "arith/prime_runs.h"
#include "arith/primes.h"
#include "text/error.h"
#include "text/number_text.h"
#include "text/scope_exit.h"
#include "text/together.h"

namespace orvanta {

std::string elapsedSeconds(std::uint32_t milliseconds, std::string_view decimalSeparator) {
    std::string text = std::to_string(milliseconds / 1000);
    std::uint32_t fraction = milliseconds % 1000;
    if (fraction != 0) {
        char digits[3] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                          char('0' + fraction % 10)};
        std::size_t used = digits[2] != '0' ? 3 : digits[1] != '0' ? 2 : 1;
        text += decimalSeparator;
        text.append(digits, used);
    }
    return text;
}

const LineList& ExtensionList::lines() const {
    if (pending_) {
        const PendingLines pending = std::move(*pending_);
        pending_.reset();
        list_.clear();
        for (int i = pending.first; i < pending.database.count(); ++i) {
            list_.append(pending.database.line(i));
        }
        if (pending.extra) {
            list_.append(NumberChars(static_cast<Number>(*pending.extra)));
        }
    }
    return list_;
}

void ExtensionList::clear() {
    list_.clear();
    pending_.reset();
}

void ExtensionList::takeLater(const LineList& database, int first, std::optional<ListValue> extra) {
    list_.clear();
    pending_ = PendingLines{database, first, extra};
}

DatabaseBuilder::DatabaseBuilder(LineList& database, TickClock clock)
    : database_(database), clock_(std::move(clock)) {}

void DatabaseBuilder::VypisBtnClick(std::string_view boundText, BuildView& view) {
    startClick(boundText, view);
    if (Kandidat > 2) {
        RozsireniDatabaze(view);
    }
    if (Kandidat == 2) {
        NovaDatabaze(view);
    }
}

void DatabaseBuilder::startClick(std::string_view boundText, BuildView& view) {
    Zacatek = clock_();
    view.setStatus(BuildStatus::working());
    view.setInputEnabled(false);
    Mez = readNumber(boundText);
}

namespace {

// The most characters a line up to `to` takes, its line end included.
std::size_t lineWidth(std::uint64_t to) {
    return numberText(static_cast<Number>(to)).size() + 2;
}

// Room for the primes from `from` to `to`, so a build to a large bound grows its text once. The
// count is bounded by pi(to) - pi(from) and, for a short range of length y, by 2y / ln y.
void reserveForPrimes(LineList& list, std::uint64_t from, std::uint64_t to) {
    if (to < from + 100000) {
        return;
    }
    const auto lnOf = [](std::uint64_t x) { return std::log(static_cast<double>(x)); };
    const double below = from > 16 ? static_cast<double>(from) / lnOf(from) : 0.0;
    const double range = static_cast<double>(to - from + 1);
    const double bound = std::min(static_cast<double>(primeCountBound(to)) - below,
                                  2.0 * range / std::log(range) + 64.0);
    const auto lines = static_cast<std::size_t>(std::max(bound, 0.0));
    list.reserve(std::min(lines * lineWidth(to), LineList::kCapacity), lines);
}

}  // namespace

// Every candidate from 3 on has remainders to scan, so the test answers prime or composite and
// never writes "ERROR!!!": the sieve's primes are exactly the lines the tests would give.
void DatabaseBuilder::sieveCandidates(std::int64_t first, const PrimeRunConsumer& keep) {
    if (first > Mez) {
        return;
    }
    const auto from = static_cast<std::uint64_t>(first);
    const auto to = static_cast<std::uint64_t>(Mez);
    std::optional<ListValue> refused;
    if (!appendOverCores(from, to)) {
        reserveForPrimes(database_, from, to);
        forEachPrimeRun(from, to, [&](std::span<const ListValue> primes) {
            const std::size_t kept = keep(primes);
            if (kept < primes.size()) {
                refused = primes[kept];
                return false;
            }
            return true;
        });
    }
    // The test of the last candidate is what the remainder scan's state shows afterwards.
    Kandidat = refused ? static_cast<Candidate>(*refused) : Mez;
    Cyklus();
    if (refused) {
        throw Error(ErrorKind::OverCapacity);
    }
}

namespace {

// Below this many numbers a chunk costs more in handing over than its sieving.
constexpr std::uint64_t kSmallestChunk = std::uint64_t{1} << 22;
// Chunks per core in a long build, so that no core waits long for the last ones at the end.
constexpr std::uint64_t kChunksPerCore = 8;

std::atomic<std::uint64_t> chunkNumbersSet{0};

// A chunk of a long build, made on one core: its primes, then its lines, which the database
// takes over, shared.
struct BuiltChunk {
    std::vector<ListValue> primes;
    LineList lines;
};

void makeChunk(BuiltChunk& chunk, std::uint64_t from, std::uint64_t to) {
    chunk.primes.clear();
    forEachPrimeRun(from, to, [&chunk](std::span<const ListValue> primes) {
        chunk.primes.insert(chunk.primes.end(), primes.begin(), primes.end());
        return true;
    });
    std::size_t bytes = 0;
    for (ListValue prime : chunk.primes) {
        bytes += decimalLength(prime) + 2;
    }
    LineList lines;
    lines.reserve(bytes, chunk.primes.size());  // its block is as large as its text
    lines.appendNumbers(chunk.primes);
    chunk.lines = std::move(lines);
}

}  // namespace

std::uint64_t DatabaseBuilder::setChunkNumbers(std::uint64_t numbers) {
    return chunkNumbersSet.exchange(numbers);
}

// A long range that surely fits below the capacity after a database that ends with a line end is
// sieved in chunks on every core, each into a list of its own, which then joins the database in
// order as its text, shared. The lines are the same as from one pass.
bool DatabaseBuilder::appendOverCores(std::uint64_t from, std::uint64_t to) {
    const std::uint64_t numbers = to - from + 1;
    const std::uint64_t cores = usableCores();
    std::uint64_t chunk = chunkNumbersSet.load();
    if (chunk == 0) {
        chunk = std::max(kSmallestChunk, numbers / (cores * kChunksPerCore) + 1);
        if (cores < 2) {
            return false;
        }
    }
    if (numbers <= chunk || !(database_.empty() || database_.endsWithLineEnd())) {
        return false;
    }
    if (database_.size() + primeCountBound(to) * lineWidth(to) > LineList::kCapacity) {
        return false;
    }
    makeChunksInOrder<BuiltChunk>(from, to, chunk, makeChunk, [this](BuiltChunk& built) {
        database_.appendList(built.lines);
        built.lines = LineList();  // the database holds the block alone, to write at its end
    });
    return true;
}

std::uint32_t DatabaseBuilder::recordDuration() {
    Trvani = clock_() - Zacatek;
    return Trvani;
}

void DatabaseBuilder::startNew(BuildView& view) {
    database_.clear();
    if (Mez < 2) {
        view.setStatus(BuildStatus::built(0, 0, Mez, std::nullopt));
        throw SilentAbort();
    }
    database_.append("2");
    if (Mez == 2) {
        view.setStatus(BuildStatus::built(1, 0, Mez, std::nullopt));
        throw SilentAbort();
    }
}

void DatabaseBuilder::reportNew(BuildView& view) {
    view.setStatus(BuildStatus::built(database_.count(), 0, Mez, recordDuration()));
}

bool DatabaseBuilder::startExtension(BuildView& view) {
    if (Mez <= Kandidat) {
        view.setStatus(BuildStatus::boundNotAbove());
        view.setInputEnabled(true);
        view.focusBound();
        return false;
    }
    RozsireniMemo.clear();
    return true;
}

void DatabaseBuilder::reportExtension(BuildView& view, Candidate start, int added) {
    view.setStatus(BuildStatus::built(added, start, Mez, recordDuration()));
}

void DatabaseBuilder::NovaDatabaze(BuildView& view) {
    startNew(view);
    sieveCandidates(
        3, [this](std::span<const ListValue> primes) { return database_.appendNumbers(primes); });
    noteConsecutivePrimes(database_);
    reportNew(view);
}

void DatabaseBuilder::RozsireniDatabaze(BuildView& view) {
    const Candidate start = Kandidat;
    if (!startExtension(view)) {
        return;
    }
    const int countBefore = database_.count();
    // A list known as the consecutive primes, extended from its last prime, is so still.
    const bool consecutive = notedAsConsecutivePrimes(database_, static_cast<ListValue>(start));
    // The extension list is the database's new lines, also when the capacity stops the build.
    std::optional<ListValue> extra;
    const ScopeExit takeExtension(
        [this, countBefore, &extra] { RozsireniMemo.takeLater(database_, countBefore, extra); });
    const std::size_t sizeBefore = database_.size();
    sieveCandidates(std::int64_t{start} + 1, [&](std::span<const ListValue> primes) {
        const std::size_t kept = database_.appendNumbers(primes);
        // The line that the database has no room for still went to the extension list.
        if (kept < primes.size()) {
            const auto refused = static_cast<Number>(primes[kept]);
            const std::size_t extension = database_.size() - sizeBefore;
            if (extension + NumberChars(refused).view().size() + 2 <= LineList::kCapacity) {
                extra = primes[kept];
            }
        }
        return kept;
    });
    if (consecutive) {
        noteConsecutivePrimes(database_);
    }
    reportExtension(view, start, database_.count() - countBefore);
}

}  // namespace orvanta
