// The program's look: one style everywhere, with menu pictures at their drawn size.
#pragma once

class QColor;
class QPalette;

namespace orvanta {

void applyProgramStyle();

// The background of a read-only list: the 3-D light colour, or, in a theme that draws it like
// the editable background, the button face, or else a shade of the base towards the text, so
// that a list turning editable is always seen.
QColor readOnlyBackground(const QPalette& palette);

}  // namespace orvanta
