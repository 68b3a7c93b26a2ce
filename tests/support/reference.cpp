/*
 * Tests numbers for primality, builds prime lists and factorizes by plain, exhaustive steps. The
 * scan writes a candidate's remainders to a list and calls it prime if no "0" is left there. The
 * builder runs that scan once per candidate up to Mez and passes prime or error lines to a
 * callback that stores them. The factorization walks the database line by line, staying on a
 * divisor while it still divides.
 */
#include "reference.h"

#include "text/error.h"
#include "text/number_text.h"

namespace orvanta::reference {

std::int32_t RemainderScanLiteral::POdmocnina() const {
    std::int32_t a = 0;
    do {
        ++a;
    } while (std::int64_t{a} * a <= number_);
    return a;
}

Outcome RemainderScanLiteral::run() {
    scratch_.clear();
    const std::int32_t bound = counter_.POdmocnina();
    scratch_.reserve(static_cast<std::size_t>(bound) * 12, static_cast<std::size_t>(bound));
    Delitel = 1;
    // All remainders are written before any is looked at; a zero found early stops nothing.
    for (std::int32_t k = 0; k < bound; ++k) {
        counter_.Delitel = Delitel;
        scratch_.append(counter_.Zbytek());
        ++Delitel;
    }
    // Division by 1 leaves 0 and would make every number composite. For 9 with bound 4, the list
    // 0, 1, 0, 1 becomes 1, 0, 1, and the 0 from divisor 3 decides.
    scratch_.remove(0);  // the remainder by 1
    if (scratch_.empty()) {
        return Outcome::Undetermined;
    }
    for (int i = 0; i < scratch_.count(); ++i) {
        if (scratch_.line(i) == "0") {
            return Outcome::Composite;
        }
    }
    return Outcome::Prime;
}

void RemainderScanBuilder::VypisBtnClick(std::string_view boundText, BuildView& view) {
    startClick(boundText, view);
    if (Kandidat > 2) {
        RozsireniDatabaze(view);
    }
    if (Kandidat == 2) {
        NovaDatabaze(view);
    }
}

void RemainderScanBuilder::scanCandidates(std::int64_t first,
                                          const std::function<void(std::string_view)>& keep) {
    // Counting in 64 bits lets a bound of the 32-bit maximum end.
    for (std::int64_t candidate = first; candidate <= Mez; ++candidate) {
        // scan_ holds a reference to Kandidat, so this assignment is what gives the scan its next
        // number.
        Kandidat = static_cast<std::int32_t>(candidate);
        switch (scan_.run()) {
            case Outcome::Prime:
                keep(NumberChars(Kandidat));
                break;
            case Outcome::Undetermined:
                keep(kErrorLine);
                break;
            case Outcome::Composite:
                break;
        }
    }
}

void RemainderScanBuilder::NovaDatabaze(BuildView& view) {
    startNew(view);
    scanCandidates(3, [this](std::string_view line) { database_.append(line); });
    reportNew(view);
}

void RemainderScanBuilder::RozsireniDatabaze(BuildView& view) {
    // Saved first because the scan overwrites Kandidat, while the report still needs the old
    // starting point.
    const std::int32_t start = Kandidat;
    if (!startExtension(view)) {
        return;
    }
    // Each line goes to the extension list first; the database takes its last line.
    scanCandidates(std::int64_t{start} + 1, [this](std::string_view line) {
        RozsireniMemo.append(line);
        database_.append(RozsireniMemo.lastLine());
    });
    reportExtension(view, start, RozsireniMemo.count());
}

void FullWalkFactorization::run(std::string_view entry, const LineList& database,
                                const FactorCheck& check) {
    walk(start(entry), database);
    finish(check);
}

// A line of 1 or -1 would divide forever without changing anything, so such a line is passed
// over.
void FullWalkFactorization::walk(std::int32_t number, const LineList& database) {
    // Zero is divisible by every divisor, so Pozice would never advance; it skips the walk and is
    // written as "0" below.
    if (number != 0) {
        do {
            std::string_view line = database.line(Pozice);
            const std::int32_t divisor = readNumber(line);
            if (divisor == 0) {
                throw Error(ErrorKind::DivisionByZero);
            }
            if (divisor == 1 || divisor == -1 || number % divisor != 0) {
                ++Pozice;
            } else {
                RozkladMemo.append(line);
                number /= divisor;
            }
        } while (database.count() != Pozice);
    }
    if (number != 1 || RozkladMemo.empty()) {
        RozkladMemo.append(NumberChars(number));
    }
}

}  // namespace orvanta::reference
