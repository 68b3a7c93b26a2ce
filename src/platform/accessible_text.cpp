#include "platform/accessible_text.h"

#include <algorithm>
#include <climits>

namespace orvanta {

namespace {

// A line of these texts is a paragraph, and a sentence is read as its line.
TextUnit unitOf(QAccessible::TextBoundaryType type) {
    switch (type) {
        case QAccessible::CharBoundary:
            return TextUnit::Character;
        case QAccessible::WordBoundary:
            return TextUnit::Word;
        case QAccessible::NoBoundary:
            return TextUnit::Whole;
        default:
            return TextUnit::Line;
    }
}

int asOffset(std::size_t offset) {
    return static_cast<int>(std::min<std::size_t>(offset, INT_MAX));
}

}  // namespace

QString spokenText(QString text) {
    text.replace(QChar(QChar::Null), QChar(0x2400));
    return text;
}

void unitAround(const TextUnitFinder& units, UnitPlace place, int offset,
                QAccessible::TextBoundaryType type, int* start, int* end) {
    const auto at = static_cast<std::size_t>(std::max(offset, 0));
    const TextUnit unit = unitOf(type);
    const TextSpan span = place == UnitPlace::Before ? units.unitBefore(at, unit)
                          : place == UnitPlace::At   ? units.unitAt(at, unit)
                                                     : units.unitAfter(at, unit);
    *start = asOffset(span.start);
    *end = asOffset(span.end);
}

}  // namespace orvanta
