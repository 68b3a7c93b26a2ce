// orvanta-help FILE CONTEXT: shows the help file at a context number. It runs beside the program
// so the help stays usable while the program shows a modal window; further context numbers come
// one per line on standard input, and the viewer ends when its input ends.
#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextBrowser>
#include <QUrl>

#include <unistd.h>

namespace {

void showContext(QTextBrowser& browser, int context) {
    const QString anchor = QStringLiteral("context-") + QString::number(context);
    if (browser.document()->toHtml().contains(QStringLiteral("name=\"") + anchor + '"')) {
        browser.scrollToAnchor(anchor);
    } else {
        browser.scrollToAnchor(QStringLiteral("context-0"));
    }
    browser.window()->show();
    browser.window()->raise();
    browser.window()->activateWindow();
}

void load(QTextBrowser& browser, const QString& file) {
    if (!QFileInfo::exists(file)) {
        browser.setHtml(QStringLiteral("<h2>Nápověda není k dispozici</h2><p>Soubor nápovědy "
                                       "<b>%1</b> nebyl nalezen.</p>")
                            .arg(file.toHtmlEscaped()));
        return;
    }
    browser.setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        qWarning("usage: orvanta-help FILE CONTEXT");
        return 2;
    }
    QTextBrowser browser;
    browser.setWindowTitle(QStringLiteral("Nápověda – Orvanta"));
    browser.setOpenExternalLinks(true);
    browser.resize(640, 560);
    load(browser, arguments.at(1));
    showContext(browser, arguments.at(2).toInt());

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
                showContext(browser, line.trimmed().toInt());
            }
        }
    });
    return QApplication::exec();
}
