// Factorization by trial division over the lines of a prime database.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arith/remainder_scan.h"
#include "text/line_list.h"
#include "text/numbers.h"

namespace orvanta {

// Tests one factor for primality: the caller stores it as the test window's number and runs the
// test window's instance.
using FactorCheck = std::function<Outcome(Candidate factor)>;

// The main window's factorization state: the factor list and the running index.
class Factorization {
public:
    // Factorizes the entry text over the database: fills RozkladMemo, result (the factors joined by
    // "*") and notPrime (every factor the check finds composite). Throws Error when the entry or a
    // database line is no number text or a line is 0; the factors found so far stay in RozkladMemo
    // and result and notPrime stay empty.
    void run(std::string_view entry, const LineList& database, const FactorCheck& check);

    LineList RozkladMemo;     // the factor list
    std::int32_t Pozice = 0;  // index into the database list, then into the factor list
    std::string result;       // the text of the result field
    // The factors the red label names as no prime, as the factor list writes them, in its order:
    // each one the check finds composite, or the result 1.
    std::vector<std::string> notPrime;

protected:
    // The steps around the division: clearing the state and reading the entry, then joining and
    // checking the factors the division left in RozkladMemo.
    Candidate start(std::string_view entry);
    void finish(const FactorCheck& check);

private:
    struct ListSummary;
    struct Factors;

    Factors divideByTrialDivision(Candidate number, const ListSummary& summary);
    void divideByIndex(Candidate number, const LineList& database, const ListSummary& summary);
    const ListSummary& summaryOf(const LineList& database);

    template <typename FactorList>
    void finishOver(const FactorList& factors, const FactorCheck& check);
    template <typename Visit>
    static void forEachFactor(const LineList& list, const Visit& visit);
    template <typename Visit>
    static void forEachFactor(const Factors& factors, const Visit& visit);

    std::shared_ptr<const ListSummary>
        summary_;  // of the list last factorized over, until it changes
};

}  // namespace orvanta
