// orvanta-help FILE CONTEXT [CHANNEL]: shows the help file at a context number. It runs beside the
// program so the help stays usable while the program shows a modal window, and stays open after the
// program has ended, until the person closes it. Further context numbers come one per line through
// the program's local socket CHANNEL, after the viewer has sent the token the program gave it.
#include <QApplication>

#include "platform/help_client.h"
#include "platform/help_window.h"
#include "platform/identity.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    orvanta::setApplicationIdentity();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 4) {
        qWarning("usage: orvanta-help FILE CONTEXT [CHANNEL]");
        return 2;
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
