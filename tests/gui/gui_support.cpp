/*
 * Gives each window test a run of its own and helps it drive the windows. A session writes its
 * files into a temporary folder, makes that the current folder, installs the scripted platform and
 * only then creates the windows; it takes all this down in reverse. Code for a modal window is set
 * up before the blocking call and runs from a timer inside that window's loop. Timeouts go into
 * one list shared by the whole process, which a test empties when it checks it. The runner at the
 * end can pick out every n-th test function.
 */
#include "gui_support.h"

#include <QMetaMethod>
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

// The folder is declared before inside_, so it exists when it becomes the current folder, and on
// destruction the old current folder is restored before this one is removed.
Session::Session(const FolderFiles& files, bool createNow) : inside_(folder.path()) {
    for (const auto& [name, bytes] : files) {
        folder.put(name, bytes);
    }
    setPlatform(&platform);
    if (createNow) {
        create();
    }
}

// The windows go while the platform is still installed; the pointer is then cleared before the
// platform member itself is destroyed.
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
        // Clearing the flag first makes a second call do nothing, such as the destructor's after a
        // test has called destroy() itself.
        created_ = false;
        destroyForms();
    }
}

bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void whileModal(QWidget* window, std::function<void()> action) {
    // Owned by the application: a modal loop that ends at once may leave its deleteLater undone.
    auto* poll = new QTimer(qApp);
    // The count lives on the heap because the lambda's own copies are const; every tick must see
    // the same number.
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, window, action] {
        if (QApplication::activeModalWidget() == window) {
            // The timer stops before the action runs: an action that enters an event loop would
            // otherwise be started again by the next tick.
            poll->stop();
            poll->deleteLater();
            action();
        } else if (++*waited > 500) {
            // At 10 ms a tick, the 501st miss comes after about five seconds. Closing the modal
            // windows lets the blocked caller return and the test report the fault.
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

namespace {

// What QTest takes for a test function: a private slot without parameters, neither a data
// function nor one of the functions run around the tests.
bool isTestFunction(const QMetaMethod& method) {
    const QByteArray name = method.name();
    return method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private &&
           method.parameterCount() == 0 && method.returnType() == QMetaType::Void &&
           !name.endsWith("_data") && name != "initTestCase" && name != "cleanupTestCase" &&
           name != "init" && name != "cleanup";
}

}  // namespace

int runTests(QObject* test, int argc, char** argv) {
    const QString share = qEnvironmentVariable("ORVANTA_TEST_SHARE");
    if (share.isEmpty()) {
        return QTest::qExec(test, argc, argv);
    }
    const QStringList kn = share.split(QLatin1Char('/'));
    // Anything but two parts, or a part that is no number, becomes 0 and fails the range check
    // below.
    const int k = kn.size() == 2 ? kn[0].toInt() : 0;
    const int n = kn.size() == 2 ? kn[1].toInt() : 0;
    if (n < 1 || k < 1 || k > n) {
        qCritical("ORVANTA_TEST_SHARE is not k/n with 1 <= k <= n: %s", qPrintable(share));
        return 2;
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const QMetaObject* meta = test->metaObject();
    int found = 0;
    for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
        // Only test functions advance the count, as && skips the increment for others. With "2/3"
        // the counts 1, 4 and 7 match: the second, fifth and eighth functions.
        if (isTestFunction(meta->method(m)) && found++ % n == k - 1) {
            arguments << QString::fromLatin1(meta->method(m).name());
        }
    }
    // Without any function name QTest would run them all, so an empty share is an error.
    if (arguments.size() == argc) {
        qCritical("share %s of %d test functions is empty", qPrintable(share), found);
        return 2;
    }
    return QTest::qExec(test, arguments);
}

}  // namespace orvanta::testing_support
