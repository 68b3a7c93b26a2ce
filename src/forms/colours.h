// Colours picked from the palette in use so that what they show stays readable in light and dark
// themes alike.
#pragma once

#include <QColor>

class QPalette;

namespace orvanta {

// The contrast of two colours as the WCAG measure it: 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& one, const QColor& other);

// The least contrast a text needs against its background to be read with ease.
inline constexpr double kReadableContrast = 4.5;

// The red of a warning, darkened on a light window or lightened on a dark one as little as it
// takes to reach the readable contrast against the window's background.
QColor warningColour(const QPalette& palette);

}  // namespace orvanta
