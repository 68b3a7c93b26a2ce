// Building a prime database from 0 to a bound, and extending one from its last prime.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "arith/remainder_scan.h"
#include "text/line_list.h"

namespace orvanta {

// What the status bar says of a build, for the window to word.
struct BuildStatus {
    enum class Kind {
        Working,        // the build has begun
        BoundNotAbove,  // an extension's bound does not lie above the database's largest number
        Built,          // `count` primes from `from` to `to`, in `milliseconds` where timed
    };
    Kind kind = Kind::Working;
    std::int32_t count = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::optional<std::uint32_t> milliseconds;

    static BuildStatus working() { return {}; }
    static BuildStatus boundNotAbove() { return {Kind::BoundNotAbove, 0, 0, 0, std::nullopt}; }
    static BuildStatus built(std::int32_t count, std::int32_t from, std::int32_t to,
                             std::optional<std::uint32_t> milliseconds) {
        return {Kind::Built, count, from, to, milliseconds};
    }
    bool operator==(const BuildStatus&) const = default;
};

// What a build shows while it runs, implemented by the database window.
class BuildView {
public:
    virtual ~BuildView() = default;
    virtual void setStatus(const BuildStatus& status) = 0;
    // The "Vypiš" button, then the bound field.
    virtual void setInputEnabled(bool enabled) = 0;
    virtual void focusBound() = 0;
};

// The system's 32-bit millisecond tick count; it wraps.
using TickClock = std::function<std::uint32_t()>;

// Seconds from milliseconds in the general format (no exponent, no grouping, no trailing zeros),
// with the user's decimal separator: 1500 -> "1,5", 2000 -> "2", 16 -> "0,016".
std::string elapsedSeconds(std::uint32_t milliseconds, std::string_view decimalSeparator);

inline constexpr const char* kErrorLine = "ERROR!!!";

// The largest bound whose new database fits a list's capacity: its 94,258,742 lines take
// 1,073,741,820 characters, and the next prime, 1,915,193,887, would not fit.
inline constexpr std::int32_t kLargestFittingBound = 1915193886;

// The extension list. A sieve's extension leaves its lines where they are, at the end of the
// database, and the hidden list is written out from there only when someone reads it.
class ExtensionList {
public:
    const LineList& lines() const;
    std::string text() const { return lines().text(); }
    int count() const { return lines().count(); }
    std::string_view line(int i) const { return lines().line(i); }
    std::string_view lastLine() const { return lines().lastLine(); }

    void clear();
    void append(std::string_view line) { list_.append(line); }
    // The lines of `database` from line `first` on, and then `extra` if given.
    void takeLater(const LineList& database, int first, std::optional<std::uint32_t> extra);

private:
    // The lines the list is still to be written from when someone reads it.
    struct PendingLines {
        LineList database;  // shares the database's text until either changes
        int first;
        std::optional<std::uint32_t> extra;
    };
    mutable LineList list_;
    mutable std::optional<PendingLines> pending_;
};

// The database window's build state. Kandidat is both the number under test and, between builds,
// the mode: 2 builds anew, above 2 extends from that value, below 2 does nothing.
class DatabaseBuilder {
public:
    // The numbers each core sieves at a time in a long build, 0 for a size chosen by the range
    // and the cores. Tests make it tiny, so that short builds are made in chunks too; returns the
    // size it replaces.
    static std::uint64_t setChunkNumbers(std::uint64_t numbers);

    DatabaseBuilder(LineList& database, TickClock clock);

    // The "Vypiš" click up to its sound: takes the bound text, builds or extends. Throws
    // SilentAbort after a new database to a bound of 2 or less, Error for a bound that is no
    // number text; a normal return means the sound "Start" is due.
    void VypisBtnClick(std::string_view boundText, BuildView& view);
    void NovaDatabaze(BuildView& view);
    void RozsireniDatabaze(BuildView& view);
    Outcome Cyklus() { return scan_.run(); }

    std::int32_t Kandidat = 1;
    std::int32_t Mez = 0;
    std::uint32_t Zacatek = 0;
    std::uint32_t Trvani = 0;
    ExtensionList RozsireniMemo;  // the lines added by the last extension

    const RemainderScan& scan() const { return scan_; }

protected:
    // What every click does before it builds: the clock started, the status, the input disabled,
    // the bound read.
    void startClick(std::string_view boundText, BuildView& view);
    // A new database's first line "2"; SilentAbort, the status set, for a bound up to 2.
    void startNew(BuildView& view);
    void reportNew(BuildView& view);
    // False, having said why, for a bound that does not lie above Kandidat.
    bool startExtension(BuildView& view);
    void reportExtension(BuildView& view, std::int32_t start, int added);

    LineList& database_;

private:
    // The primes from `first` to Mez, a run at a time: keep returns how many of the run it took.
    // A run not taken whole stops the build as the capacity failure of its next line would.
    using PrimeRunConsumer = std::function<std::size_t(std::span<const std::uint32_t>)>;
    void sieveCandidates(std::int64_t first, const PrimeRunConsumer& keep);
    // The same as sieveCandidates from `from` to `to`, made in chunks on every core where that is
    // sure to give the same lines; returns false, having done nothing, where it is not.
    bool appendOverCores(std::uint64_t from, std::uint64_t to);
    // Sets Trvani to the time since Zacatek and returns it.
    std::uint32_t recordDuration();

    TickClock clock_;
    RemainderScan scan_{Kandidat};
};

// DatabaseBuilder::setChunkNumbers for as long as this lives.
class BuildChunks {
public:
    explicit BuildChunks(std::uint64_t numbers)
        : before_(DatabaseBuilder::setChunkNumbers(numbers)) {}
    ~BuildChunks() { DatabaseBuilder::setChunkNumbers(before_); }
    BuildChunks(const BuildChunks&) = delete;
    BuildChunks& operator=(const BuildChunks&) = delete;

private:
    std::uint64_t before_;
};

}  // namespace orvanta
