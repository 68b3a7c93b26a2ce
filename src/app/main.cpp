// orvanta: factorizes whole numbers over a prime database.
#include <QApplication>
#include <QFileInfo>

#include "forms/application.h"
#include "forms/style.h"
#include "platform/end_requests.h"
#include "platform/qt_platform.h"
#include "platform/translations.h"

#ifndef ORVANTA_HELP_FILE
#define ORVANTA_HELP_FILE "/usr/local/share/orvanta/HELP.HLP"
#endif

namespace {

// The help file beside the program when it runs from its build tree, else the installed one.
QString helpFile() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/HELP.HLP");
    return QFileInfo::exists(beside) ? beside : QStringLiteral(ORVANTA_HELP_FILE);
}

}  // namespace

int main(int argc, char** argv) {
    // The program takes no command-line options, Qt's own (-reverse, -style, ...) included.
    int noArguments = std::min(argc, 1);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(noArguments, argv);
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication::setQuitOnLastWindowClosed(false);
    orvanta::applyProgramStyle();
    orvanta::installQtTranslations(QLocale::system());

    orvanta::QtPlatform platform(
        QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta-help"), helpFile());
    orvanta::setPlatform(&platform);
    orvanta::EndRequests endRequests(orvanta::endRun);

    if (orvanta::reportStartFailure()) {
        return 1;
    }
    orvanta::createForms();
    orvanta::runForms();
    orvanta::destroyForms();
    return 0;
}
