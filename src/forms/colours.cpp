/*
 * Measures the contrast of two colours from their relative luminance and uses it to shift pure red
 * until it is readable on the window background.
 */
#include "forms/colours.h"

#include <QPalette>

#include <cmath>

namespace orvanta {

namespace {

double channelLuminance(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    return 0.2126 * channelLuminance(colour.redF()) + 0.7152 * channelLuminance(colour.greenF()) +
           0.0722 * channelLuminance(colour.blueF());
}

}  // namespace

double contrastRatio(const QColor& one, const QColor& other) {
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor warningColour(const QPalette& palette) {
    const QColor background = palette.color(QPalette::Window);
    // Near 0.18 black and white contrast equally with the background.
    const bool darkBackground = luminance(background) < 0.18;
    QColor red(255, 0, 0);
    // Towards black keeps it red on a light window; towards white, a pink red on a dark one.
    for (int step = 0; step < 64 && contrastRatio(red, background) < kReadableContrast; ++step) {
        // On white, pure red gives about 4.0, so red drops by 4 a step to 235, just past 4.5. The
        // 64 steps suffice to reach black or white.
        if (darkBackground) {
            red.setRgb(255, std::min(255, red.green() + 6), std::min(255, red.blue() + 6));
        } else {
            red.setRgb(std::max(0, red.red() - 4), 0, 0);
        }
    }
    return red;
}

}  // namespace orvanta
