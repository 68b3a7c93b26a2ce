#include "forms/style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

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

}  // namespace

void applyProgramStyle() {
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

}  // namespace orvanta
