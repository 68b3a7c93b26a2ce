// orvanta [FILE]: factorizes whole numbers over a prime database; FILE becomes the database in use.
#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/line_file.h"
#include "forms/application.h"
#include "forms/style.h"
#include "platform/end_requests.h"
#include "platform/identity.h"
#include "platform/qt_platform.h"
#include "platform/translations.h"

#ifndef ORVANTA_HELP_FILE
#define ORVANTA_HELP_FILE "/usr/local/share/orvanta/HELP.HLP"
#endif
#ifndef ORVANTA_HELP_PROGRAM
#define ORVANTA_HELP_PROGRAM "/usr/local/libexec/orvanta/orvanta-help"
#endif

namespace {

#ifdef Q_OS_WIN
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kProgramSuffix = "";
#endif

// A file beside the program when it runs from its build tree, else the installed one.
QString besideOrInstalled(const QString& name, const QString& installed) {
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    return QFileInfo::exists(beside) ? beside : installed;
}

}  // namespace

int main(int argc, char** argv) {
    // The one argument is a database file, whatever it looks like; Qt's own options (-reverse,
    // -style, ...) are never read.
    const std::vector<std::string> arguments = orvanta::files::programArguments(argc, argv);
    if (arguments.size() > 2) {
        std::fprintf(stderr, "usage: orvanta [FILE]\n");
        return 2;
    }
    const std::optional<std::string> database =
        arguments.size() == 2 ? std::optional(orvanta::fullPath(arguments[1])) : std::nullopt;
    int noArguments = std::min(argc, 1);
    QApplication application(noArguments, argv);
    orvanta::setApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    orvanta::applyProgramStyle();
    orvanta::installQtTranslations(QLocale::system());

    orvanta::QtPlatform platform(
        besideOrInstalled(QStringLiteral("orvanta-help%1").arg(kProgramSuffix),
                          QStringLiteral(ORVANTA_HELP_PROGRAM)),
        besideOrInstalled(QStringLiteral("HELP.HLP"), QStringLiteral(ORVANTA_HELP_FILE)));
    orvanta::setPlatform(&platform);
    orvanta::EndRequests endRequests(orvanta::endRun);

    if (orvanta::reportStartFailure()) {
        return 1;
    }
    orvanta::createForms();
    if (database) {
        orvanta::openDatabaseAtStart(*database);
    }
    orvanta::runForms();
    orvanta::destroyForms();
    return 0;
}
