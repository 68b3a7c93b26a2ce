// orvanta-help FILE CONTEXT CHANNEL: shows the help file at a context number. It runs beside the
// program so the help stays usable while the program shows a modal window; further context numbers
// come one per line through the program's local socket CHANNEL, and the viewer ends when the
// program closes it or ends.
#include <QApplication>
#include <QLocalSocket>

#include "platform/help_viewer.h"
#include "platform/identity.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    orvanta::setApplicationIdentity();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        qWarning("usage: orvanta-help FILE CONTEXT CHANNEL");
        return 2;
    }
    orvanta::HelpViewer viewer;
    viewer.load(arguments.at(1));
    viewer.showContext(arguments.at(2).toInt());

    QLocalSocket program;
    QObject::connect(&program, &QLocalSocket::readyRead, &application, [&] {
        while (program.canReadLine()) {
            const QByteArray line = program.readLine().trimmed();
            if (!line.isEmpty()) {
                viewer.showContext(line.toInt());
            }
        }
    });
    // Queued, so that a program already gone ends the viewer once its loop runs.
    QObject::connect(&program, &QLocalSocket::disconnected, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&program, &QLocalSocket::errorOccurred, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    program.connectToServer(arguments.at(3));
    return QApplication::exec();
}
