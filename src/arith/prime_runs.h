// What a prime database's lines are, as the factorization needs it: runs of consecutive primes
// written as plain number text, and every other line by its value. Each block of a list's text
// keeps this about its own lines, so after an edit only the edit's lines are read again.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/line_list.h"
#include "text/numbers.h"
#include "text/together.h"

namespace orvanta {

// Lines [firstLine, firstLine + lines) hold the consecutive primes from firstPrime to lastPrime.
struct PrimeRun {
    std::size_t firstLine = 0;
    std::size_t lines = 0;
    ListValue firstPrime = 0;
    ListValue lastPrime = 0;
};

// A line outside every run: its value, or that reading it fails (no number text, or 0). Lines of
// 1 and -1 divide nothing and fail nothing, so they are left out.
struct OtherLine {
    std::uint32_t line = 0;
    Number value = 0;
    bool fails = false;
};

struct PrimeRuns {
    std::vector<PrimeRun> runs;     // in line order
    std::vector<OtherLine> others;  // in line order
};

// The value of plain number text: digits only, no leading zero, at most kLargestListValue; false
// for anything else.
bool plainValue(std::string_view text, ListValue& value);

// The runs and other lines of a whole list, from what its blocks keep; a block without a note is
// read once and keeps one from then on.
PrimeRuns primeRunsOf(const LineList& list);

// Reads the blocks of the list that have no note yet, as primeRunsOf does, until `cancelled` is
// set; gives whether it read them all.
bool readPrimeRuns(const LineList& list, const std::atomic<bool>& cancelled);

// A block is read in parts of this many lines, which threads take in turn, one thread for each
// linesPerThread of the unread lines up to the processor's cores. Tests make the parts tiny so
// that short lists are cut too; returns the split it replaces.
struct ReadingSplit {
    std::size_t linesPerPart;
    std::size_t linesPerThread;
};
ReadingSplit setReadingSplit(ReadingSplit split);

// setReadingSplit for as long as this lives.
class ReadingSplitFor {
public:
    explicit ReadingSplitFor(ReadingSplit split) : before_(setReadingSplit(split)) {}
    ~ReadingSplitFor() { setReadingSplit(before_); }
    ReadingSplitFor(const ReadingSplitFor&) = delete;
    ReadingSplitFor& operator=(const ReadingSplitFor&) = delete;

private:
    ReadingSplit before_;
};

// The lines of a list read on a thread of their own, so that the first factorization over it
// finds them read: the window starts a reading whenever its list changes and waits for it before
// it factorizes, so it waits only for what is left.
class ListReading {
public:
    ListReading() = default;
    ListReading(const ListReading&) = delete;
    ListReading& operator=(const ListReading&) = delete;
    ~ListReading();

    // Cancels the reading under way and begins reading the list's text as it is now.
    void start(const LineList& list);
    // Until the reading under way has ended.
    void wait();

private:
    LineList list_;  // shares the text being read; only the reading reads it meanwhile
    BackgroundJob job_;
};

// Whether the notes of the list's blocks, without reading any line, show it to hold the
// consecutive primes from 2 to lastPrime.
bool notedAsConsecutivePrimes(const LineList& list, ListValue lastPrime);

// Notes for the blocks of a list that the caller knows to hold the consecutive primes from 2, as
// a sieve's build makes it, so that nobody reads them again.
void noteConsecutivePrimes(const LineList& list);

}  // namespace orvanta
