#include "text/text_units.h"

#include <algorithm>

namespace orvanta {

TextSpan TextUnitFinder::unitBefore(std::size_t offset, TextUnit unit) const {
    const TextSpan here = unitAt(offset, unit);
    if (here.start == 0) {
        return {};
    }
    return unitAt(here.start - 1, unit);
}

TextSpan TextUnitFinder::unitAfter(std::size_t offset, TextUnit unit) const {
    const std::size_t count = characterCount();
    const TextSpan here = unitAt(offset, unit);
    if (here.end >= count) {
        return {count, count};
    }
    // An empty unit (a blank line) ends where it begins: the next one begins after it.
    return unitFrom(std::max(here.end, here.start + 1), unit);
}

}  // namespace orvanta
