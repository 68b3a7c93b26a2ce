// The program's look: one style everywhere, with menu pictures at their drawn size.
#pragma once

class QColor;
class QPalette;

namespace orvanta {

void applyProgramStyle();

// The background of a read-only field: the button face, as the system's read-only fields have
// it, or, in a theme that draws it like the editable background, a shade of the base towards the
// text, so that a field turning editable is always seen.
QColor readOnlyBackground(const QPalette& palette);

}  // namespace orvanta
