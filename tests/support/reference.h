// The plain statements of the number work, each step done as first defined: the remainder scan
// writing every remainder, the build testing every candidate with it, and the factorization
// reading every line at every step. Tests, fuzz targets and benchmarks hold the program's fast
// paths against them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "arith/building.h"
#include "arith/factorization.h"
#include "arith/remainder_scan.h"
#include "text/line_list.h"

namespace orvanta::reference {

// The remainder scan that writes every remainder into its scratch list before it scans the list.
class RemainderScanLiteral {
public:
    explicit RemainderScanLiteral(const Candidate& number) : number_(number), counter_(number) {}

    Outcome run();
    // The smallest a, counting from 1, whose square exceeds the number.
    Candidate POdmocnina() const;
    const LineList& VypisMemo() const { return scratch_; }

    Candidate Delitel = 1;

private:
    const Candidate& number_;
    RemainderScan counter_;  // gives the remainder by Delitel
    LineList scratch_;
};

// The database window's build with one remainder scan per candidate.
class RemainderScanBuilder : public DatabaseBuilder {
public:
    using DatabaseBuilder::DatabaseBuilder;

    void VypisBtnClick(std::string_view boundText, BuildView& view);
    void NovaDatabaze(BuildView& view);
    void RozsireniDatabaze(BuildView& view);

    const RemainderScanLiteral& scan() const { return scan_; }

private:
    // Tests each candidate from `first` to Mez and hands on the line for each prime it finds.
    void scanCandidates(std::int64_t first, const std::function<void(std::string_view)>& keep);

    RemainderScanLiteral scan_{Kandidat};
};

// The main window's factorization by the walk over every line, each prime tried again after it
// divided.
class FullWalkFactorization : public Factorization {
public:
    void run(std::string_view entry, const LineList& database, const FactorCheck& check);

private:
    void walk(Candidate number, const LineList& database);
};

}  // namespace orvanta::reference
