// The program's look: the system's own style, with the program's adjustments over it.
#pragma once

class QColor;
class QPalette;
class QString;

namespace orvanta {

// Sets the application's style: the system's (the platform's, the desktop's or the one
// QT_STYLE_OVERRIDE names; Fusion where none is given), with menu pictures at their drawn size.
void applyProgramStyle();

// The name of the style the application draws with, under the program's adjustments.
QString systemStyle();

// The background of a read-only field: the button face, as the system's read-only fields have
// it, or, in a theme that draws it like the editable background, a shade of the base towards the
// text, so that a field turning editable is always seen.
QColor readOnlyBackground(const QPalette& palette);

}  // namespace orvanta
