#include "forms/style.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

#include <cstdlib>

namespace orvanta {

namespace {

// The menu pictures are drawn 17 pixels wide; Qt's small icons are 16.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SmallIconSize) {
            return 17;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// How far apart two backgrounds must be in brightness (0 to 255) to be told apart at a glance;
// the system's read-only fields differ from its editable ones by about this much.
constexpr int kVisibleDifference = 12;

int brightness(const QColor& colour) {
    return (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
}

}  // namespace

void applyProgramStyle() {
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

QColor readOnlyBackground(const QPalette& palette) {
    const QColor editable = palette.color(QPalette::Base);
    if (const QColor face = palette.color(QPalette::Button);
        std::abs(brightness(face) - brightness(editable)) >= kVisibleDifference) {
        return face;
    }
    const QColor text = palette.color(QPalette::Text);
    const auto towardsText = [](int base, int toward) { return base + (toward - base) / 4; };
    return {towardsText(editable.red(), text.red()), towardsText(editable.green(), text.green()),
            towardsText(editable.blue(), text.blue())};
}

}  // namespace orvanta
