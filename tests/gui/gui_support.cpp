#include "gui_support.h"

#include <QTimer>

#include <memory>

#include "forms/application.h"

namespace orvanta::testing_support {

namespace {
QStringList modalFaults;
}

std::string databaseText(int bound) {
    return std::string(primeList(bound).text());
}

FolderFiles defaultFiles() {
    return {{"Dats", "db.prv\r\n"}, {"db.prv", databaseText(100)}};
}

Session::Session(const FolderFiles& files, bool createNow) : inside_(folder.path()) {
    for (const auto& [name, bytes] : files) {
        folder.put(name, bytes);
    }
    setPlatform(&platform);
    if (createNow) {
        create();
    }
}

Session::~Session() {
    destroy();
    setPlatform(nullptr);
}

void Session::create() {
    createForms();
    created_ = true;
}

void Session::destroy() {
    if (created_) {
        created_ = false;
        destroyForms();
    }
}

bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void whileModal(QWidget* window, const std::function<void()>& action) {
    // Owned by the application: a modal loop that ends at once may leave its deleteLater undone.
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, window, action] {
        if (QApplication::activeModalWidget() == window) {
            poll->stop();
            poll->deleteLater();
            action();
        } else if (++*waited > 500) {
            poll->stop();
            poll->deleteLater();
            modalFaults << QStringLiteral("never became modal: ") + window->windowTitle();
            while (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        }
    });
    poll->start(10);
}

QStringList takeModalFaults() {
    return std::exchange(modalFaults, {});
}

void typeKeys(QWidget* widget, const QString& keys) {
    for (QChar key : keys) {
        if (key.unicode() < 128) {
            QTest::keyClick(widget, key.toLatin1());
        } else {  // a letter of a national layout: no key code of its own, only its text
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(key),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(key),
                                Qt::NoModifier);
        }
    }
}

}  // namespace orvanta::testing_support
