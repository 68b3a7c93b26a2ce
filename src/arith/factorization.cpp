#include "arith/factorization.h"

#include "text/error.h"
#include "text/number_text.h"

namespace orvanta {

void Factorization::run(std::string_view entry, const LineList& database,
                        const FactorCheck& check) {
    result.clear();
    RozkladMemo.clear();
    Pozice = 0;
    warning.clear();
    const std::int32_t number = readNumber(entry);
    divide(number, database);
    joinFactors();
    checkFactors(check);
    if (result == "1") {
        warning = std::string("1") + std::string(kNotPrimeSuffix);
    }
}

// Runs through every line of the database, trying each prime again after it divided. A line of
// 1 or -1 would divide forever without changing anything, so such a line is passed over.
void Factorization::divide(std::int32_t number, const LineList& database) {
    if (number != 0) {
        do {
            std::string_view line = database.line(Pozice);
            const std::int32_t divisor = readNumber(line);
            if (divisor == 0) {
                throw Error("Division by zero");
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

void Factorization::joinFactors() {
    Pozice = 0;
    std::string joined;
    for (; Pozice < RozkladMemo.count() - 1; ++Pozice) {
        joined += RozkladMemo.line(Pozice);
        joined += '*';
    }
    joined += RozkladMemo.lastLine();
    result = std::move(joined);
}

void Factorization::checkFactors(const FactorCheck& check) {
    std::string named;
    for (Pozice = 0; Pozice < RozkladMemo.count(); ++Pozice) {
        std::string_view factor = RozkladMemo.line(Pozice);
        const std::int32_t value = readNumber(factor);
        if (value > 2 && check(value) == Outcome::Composite) {
            if (!named.empty()) {
                named += ", ";
            }
            named += factor;
        }
    }
    if (!named.empty()) {
        named += kNotPrimeSuffix;
    }
    warning = std::move(named);
}

}  // namespace orvanta
