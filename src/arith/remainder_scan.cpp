#include "arith/remainder_scan.h"

namespace orvanta {

std::int32_t RemainderScan::POdmocnina() const {
    std::int32_t a = 0;
    do {
        ++a;
    } while (std::int64_t{a} * a <= number_);
    return a;
}

Outcome RemainderScan::run() {
    scratch_.clear();
    const std::int32_t bound = POdmocnina();
    scratch_.reserve(static_cast<std::size_t>(bound) * 12, static_cast<std::size_t>(bound));
    Delitel = 1;
    // All remainders are written before any is looked at; a zero found early stops nothing.
    for (std::int32_t k = 0; k < bound; ++k) {
        scratch_.append(Zbytek());
        ++Delitel;
    }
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

}  // namespace orvanta
