// orvanta [--] [FILE]: factorizes whole numbers over a prime database; FILE becomes the database in
// use.
#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "files/file_system.h"
#include "files/line_file.h"
#include "forms/application.h"
#include "forms/style.h"
#include "platform/end_requests.h"
#include "platform/identity.h"
#include "platform/qt_platform.h"
#include "platform/translations.h"

#ifndef ORVANTA_HELP_FILE
// Used only where the build defines no path of its own; a copy beside the program still comes
// first.
#define ORVANTA_HELP_FILE "/usr/local/share/orvanta/HELP.HLP"
#endif
#ifndef ORVANTA_VERSION
#define ORVANTA_VERSION "unknown"
#endif
#ifndef ORVANTA_HELP_PROGRAM
#define ORVANTA_HELP_PROGRAM "/usr/local/libexec/orvanta/orvanta-help"
#endif

namespace {

#ifdef Q_OS_WIN
// Part of the file name looked up on disk, so the existence check needs it to find the help
// program on Windows.
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kProgramSuffix = "";
#endif

// A file beside the program when it runs from its build tree, else the installed one.
QString besideOrInstalled(const QString& name, const QString& installed) {
    // applicationDirPath needs the application object, so this may be called only after main has
    // constructed QApplication.
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    return QFileInfo::exists(beside) ? beside : installed;
}

// Printed after wrong arguments; the help text below spells the same usage out again, so the two
// must change together.
constexpr const char* kUsage = "[--] [FILE]";

void printHelp() {
    // The whole text is printf's format string: a percent sign added to it would have to be
    // doubled.
    std::printf(
        "Usage: orvanta [--] [FILE]\n"
        "Factorize whole numbers of up to nine digits over a prime database, build and extend\n"
        "such databases and test numbers for primality, in windows with a Czech interface.\n"
        "The program runs in its working folder, which holds its settings file \"Dats\";\n"
        "orvanta-start prepares that folder and starts the program there.\n"
        "\n"
        "FILE, a prime database, becomes the database in use.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "  --             end the options: a FILE may begin with \"-\"\n"
        "\n"
        "Exit status: 0 when the program ends, also after an error box; 1 when it cannot\n"
        "start; 2 wrong arguments.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Read before Qt starts, so no window opens for them; Qt's own options (-reverse, -style, ...)
    // are never read.
    const orvanta::CommandLine line =
        orvanta::readCommandLine(orvanta::files::programArguments(argc, argv), 0, 1);
    if (const std::optional<int> status =
            orvanta::answerWithoutRunning(line, "orvanta", ORVANTA_VERSION, kUsage, printHelp)) {
        return *status;
    }
    // At most one operand gets this far, since readCommandLine turns a second into a
    // wrong-arguments answer. Without an operand the optional stays empty and no database is
    // opened at the start.
    const std::optional<std::string> database =
        line.operands.empty() ? std::nullopt : std::optional(orvanta::fullPath(line.operands[0]));
    // Qt is shown the program's name alone. QApplication keeps a reference to this count, so the
    // variable must live as long as the application object.
    int noArguments = std::min(argc, 1);
    QApplication application(noArguments, argv);
    orvanta::setApplicationIdentity();
    // Closing the last window does not end Qt's event loop by itself, so the end of the run has to
    // be asked for explicitly.
    QApplication::setQuitOnLastWindowClosed(false);
    orvanta::applyProgramStyle();
    orvanta::installQtTranslations(QLocale::system());

    orvanta::QtPlatform platform(
        besideOrInstalled(QStringLiteral("orvanta-help%1").arg(kProgramSuffix),
                          QStringLiteral(ORVANTA_HELP_PROGRAM)),
        besideOrInstalled(QStringLiteral("HELP.HLP"), QStringLiteral(ORVANTA_HELP_FILE)));
    // Only the address is handed over, so the platform object has to outlast its use by the forms.
    // It lives in main's frame until after destroyForms, and is destroyed before the QApplication
    // constructed ahead of it.
    orvanta::setPlatform(&platform);
    orvanta::EndRequests endRequests(orvanta::endRun);

    // Checked before any form is created, so this early return has no forms to destroy.
    if (orvanta::reportStartFailure()) {
        return 1;
    }
    orvanta::createForms();
    // The forms already exist here but runForms has not started, so the database is opened before
    // the run begins.
    if (database) {
        orvanta::openDatabaseAtStart(*database);
    }
    orvanta::runForms();
    orvanta::destroyForms();
    return 0;
}
