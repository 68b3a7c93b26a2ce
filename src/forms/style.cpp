#include "forms/style.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

#include <cstdlib>

namespace orvanta {

namespace {

// The program's own adjustments over the system's style: the menu pictures are drawn 17 pixels
// wide; Qt's small icons are 16.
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

// The style the system gives: the one QT_STYLE_OVERRIDE names, else the platform's (windows11 or
// windowsvista on Windows, the desktop theme's on Linux). Where nothing names one there, Qt falls
// back to its plain "Windows" style, and Fusion is taken instead.
QString systemStyleName() {
    const QString picked = systemStyle();
#ifndef Q_OS_WIN
    const bool asked =
        picked.compare(qEnvironmentVariable("QT_STYLE_OVERRIDE"), Qt::CaseInsensitive) == 0;
    if (!asked && picked.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Fusion");
    }
#endif
    return picked;
}

// How far apart two backgrounds must be in brightness (0 to 255) to be told apart at a glance;
// the system's read-only fields differ from its editable ones by about this much.
constexpr int kVisibleDifference = 12;

int brightness(const QColor& colour) {
    return (299 * colour.red() + 587 * colour.green() + 114 * colour.blue()) / 1000;
}

}  // namespace

QString systemStyle() {
    const QStyle* style = QApplication::style();
    if (const auto* program = dynamic_cast<const ProgramStyle*>(style)) {
        style = program->baseStyle();
    }
    return style->name();
}

void applyProgramStyle() {
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(systemStyleName())));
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
