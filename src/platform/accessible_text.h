// What a screen reader asks a text control about the units of its text, answered alike by every
// text control of the program.
#pragma once

#include <QAccessible>

#include "text/text_units.h"

namespace orvanta {

enum class UnitPlace { Before, At, After };

// The text as a screen reader is given it: each NUL character, which would end the text there on
// its way to the reader, as the symbol for null (one character for one, so offsets stay).
QString spokenText(QString text);

// Sets `start` and `end` to the unit of the kind asked for before, at or after `offset`.
void unitAround(const TextUnitFinder& units, UnitPlace place, int offset,
                QAccessible::TextBoundaryType type, int* start, int* end);

}  // namespace orvanta
