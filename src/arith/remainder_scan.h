// The remainder-scan primality test: every remainder of the number by 1, 2, ... up to the divisor
// bound is written as text into a scratch list, and the list is then scanned for a line "0".
#pragma once

#include <cstdint>
#include <optional>

#include "arith/primes.h"

#include "text/line_list.h"
#include "text/number_text.h"
#include "text/numbers.h"

namespace orvanta {

enum class Outcome : int { Prime = 0, Composite = 1, Undetermined = 2 };

// One instance of the test. It reads the number under test from its owner's variable (the database
// window's Kandidat, the test window's Cislo) and keeps its own divisor counter and scratch list,
// so two instances share nothing.
class RemainderScan {
public:
    explicit RemainderScan(const Candidate& number) : number_(number) {}
    RemainderScan(const RemainderScan&) = delete;
    RemainderScan& operator=(const RemainderScan&) = delete;
    ~RemainderScan() = default;

    // Gives the outcome of writing every remainder into the scratch list and scanning it for "0",
    // and leaves the same state; the scratch list is written only when someone reads it.
    Outcome run();

    // The smallest a, counting from 1, whose square exceeds the number; 1 for every number below 1.
    // The square is taken in 64 bits, so numbers up to the 32-bit maximum get a bound too.
    Candidate POdmocnina() const { return divisorBound(number_); }

    // The number's remainder by the current divisor, as number text; a divisor 0 fails as integer
    // division does.
    NumberChars Zbytek() const;

    const LineList& VypisMemo() const;

    // The divisor counter; before any run it stands where a run starts it.
    Candidate Delitel = 1;

private:
    static void writeScratch(LineList& scratch, Candidate number);

    const Candidate& number_;
    mutable LineList scratch_;
    // The number whose remainders the scratch list is still to be written for.
    mutable std::optional<Candidate> unwritten_;
};

}  // namespace orvanta
