// orvanta-help FILE CONTEXT: shows the help file at a context number. It runs beside the program
// so the help stays usable while the program shows a modal window; further context numbers come
// one per line on standard input, and the viewer ends when its input ends.
#include <QApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include "platform/help_viewer.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        qWarning("usage: orvanta-help FILE CONTEXT");
        return 2;
    }
    orvanta::HelpViewer viewer;
    viewer.load(arguments.at(1));
    viewer.showContext(arguments.at(2).toInt());

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[64];
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (got <= 0) {
            QApplication::quit();  // the program has ended
            return;
        }
        const QList<QByteArray> lines = QByteArray(buffer, got).split('\n');
        for (const QByteArray& line : lines) {
            if (!line.trimmed().isEmpty()) {
                viewer.showContext(line.trimmed().toInt());
            }
        }
    });
    return QApplication::exec();
}
