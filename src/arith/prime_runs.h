// What a prime database's lines are, as the factorization needs it: runs of consecutive primes
// written as plain number text, and every other line by its value. Each block of a list's text
// keeps this about its own lines, so after an edit only the edit's lines are read again.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/line_list.h"

namespace orvanta {

// Lines [firstLine, firstLine + lines) hold the consecutive primes from firstPrime to lastPrime.
struct PrimeRun {
    std::size_t firstLine = 0;
    std::size_t lines = 0;
    std::uint32_t firstPrime = 0;
    std::uint32_t lastPrime = 0;
};

// A line outside every run: its value, or that reading it fails (no number text, or 0). Lines of
// 1 and -1 divide nothing and fail nothing, so they are left out.
struct OtherLine {
    std::uint32_t line = 0;
    std::int32_t value = 0;
    bool fails = false;
};

struct PrimeRuns {
    std::vector<PrimeRun> runs;     // in line order
    std::vector<OtherLine> others;  // in line order
};

// The value of plain number text: digits only, no leading zero, at most 2^31 - 1; false for
// anything else.
bool plainValue(std::string_view text, std::uint32_t& value);

// The runs and other lines of a whole list, from what its blocks keep; a block without a note is
// read once and keeps one from then on.
PrimeRuns primeRunsOf(const LineList& list);

// Whether the notes of the list's blocks, without reading any line, show it to hold the
// consecutive primes from 2 to lastPrime.
bool notedAsConsecutivePrimes(const LineList& list, std::uint32_t lastPrime);

// Notes for the blocks of a list that the caller knows to hold the consecutive primes from 2, as
// a sieve's build makes it, so that nobody reads them again.
void noteConsecutivePrimes(const LineList& list);

}  // namespace orvanta
