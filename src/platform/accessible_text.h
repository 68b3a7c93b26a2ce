// What a screen reader asks a text control about the units of its text, answered alike by every
// text control of the program.
#pragma once

#include <QAccessible>

#include "text/text_units.h"

namespace orvanta {

enum class UnitPlace { Before, At, After };

// Sets `start` and `end` to the unit of the kind asked for before, at or after `offset`.
void unitAround(const TextUnitFinder& units, UnitPlace place, int offset,
                QAccessible::TextBoundaryType type, int* start, int* end);

}  // namespace orvanta
