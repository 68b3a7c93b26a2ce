// orvanta: factorizes whole numbers over a prime database.
#include <QApplication>

#include "forms/application.h"
#include "forms/style.h"
#include "platform/qt_platform.h"

#ifndef ORVANTA_HELP_FILE
#define ORVANTA_HELP_FILE "/usr/local/share/orvanta/HELP.HLP"
#endif

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication::setQuitOnLastWindowClosed(false);
    orvanta::applyProgramStyle();

    orvanta::QtPlatform platform(
        QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta-help"),
        QStringLiteral(ORVANTA_HELP_FILE));
    orvanta::setPlatform(&platform);

    orvanta::createForms();
    orvanta::runForms();
    orvanta::destroyForms();
    return 0;
}
