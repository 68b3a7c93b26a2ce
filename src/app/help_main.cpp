// orvanta-help FILE CONTEXT [CHANNEL]: shows the help file at a context number. It runs beside the
// program so the help stays usable while the program shows a modal window, and stays open after the
// program has ended, until the person closes it. Further context numbers come one per line through
// the program's local socket CHANNEL, after the viewer has sent the token the program gave it.
#include <QApplication>

#include <algorithm>
#include <cstdio>

#include "command_line.h"
#include "files/file_system.h"
#include "platform/help_client.h"
#include "platform/help_window.h"
#include "platform/identity.h"

#ifndef ORVANTA_VERSION
#define ORVANTA_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage = "[--] FILE CONTEXT [CHANNEL]";

void printHelp() {
    std::printf(
        "Usage: orvanta-help [--] FILE CONTEXT [CHANNEL]\n"
        "Show Orvanta's help file FILE at the topic of the help context number CONTEXT.\n"
        "Orvanta starts it; with CHANNEL, the name of the program's local socket, later topics\n"
        "come from the program.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "  --             end the options: a FILE may begin with \"-\"\n"
        "\n"
        "Exit status: 0 when the viewer is closed; 2 wrong arguments.\n");
}

}  // namespace

int main(int argc, char** argv) {
    const orvanta::CommandLine line =
        orvanta::readCommandLine(orvanta::files::programArguments(argc, argv), 2, 3);
    if (const std::optional<int> status = orvanta::answerWithoutRunning(
            line, "orvanta-help", ORVANTA_VERSION, kUsage, printHelp)) {
        return *status;
    }
    // Qt's own options (-style, ...) are never read: they are the viewer's operands.
    int noArguments = std::min(argc, 1);
    QApplication application(noArguments, argv);
    orvanta::setApplicationIdentity();
    QStringList arguments{QString()};
    for (const std::string& operand : line.operands) {
        arguments << QString::fromStdString(operand);
    }
    // Read once and dropped, so that nothing the viewer starts (a browser for a link) inherits it.
    const QByteArray token = qgetenv(orvanta::kHelpTokenVariable);
    qunsetenv(orvanta::kHelpTokenVariable);

    orvanta::HelpWindow window;
    window.load(arguments.at(1));
    window.showContext(arguments.at(2).toInt());
    if (arguments.size() == 4) {
        window.linkTo(arguments.at(3), token);
    }
    return QApplication::exec();
}
