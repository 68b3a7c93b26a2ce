#include "forms/application.h"

#include <QApplication>
#include <QTimer>

#include "forms/Databaze_p.h"
#include "forms/Main.h"
#include "forms/UAbout.h"
#include "forms/UTest.h"
#include "platform/guard.h"
#include "platform/message_dialog.h"
#include "platform/platform.h"

namespace orvanta {

namespace {
// The end was asked for from outside: what is left of the run ends at once.
bool endRequested = false;
// The message loop runs: quitting it ends every modal loop inside it.
bool inMessageLoop = false;
}  // namespace

bool reportStartFailure() {
    // Decoded from UTF-16 on Windows, where the bytes would be the ANSI code page's.
    const QString failure = qEnvironmentVariable(kStartFailureVariable);
    if (failure.isEmpty()) {
        return false;
    }
    qunsetenv(kStartFailureVariable);  // not for the programs this one starts
    platform().playSound(QStringLiteral("SystemAsterisk"));
    platform().showError(failure);
    return true;
}

void createForms() {
    endRequested = false;
    answerBoxesAtOnce(false);
    new TRozklad;
    new TDatabaze;
    new TTest;
    new TAbout;
}

void openDatabaseAtStart(const std::string& path) {
    if (endRequested || Rozklad->StavSpusteni == 1) {
        return;
    }
    runGuarded([&] { Databaze->openAtStart(path); });
}

void runForms() {
    if (endRequested || Rozklad->isClosed()) {
        return;
    }
    runGuarded([] { Rozklad->FormShow(); });
    if (Rozklad->isClosed()) {
        return;
    }
    Rozklad->show();
    inMessageLoop = true;
    QApplication::exec();
    inMessageLoop = false;
}

void endRun() {
    if (inMessageLoop && Rozklad != nullptr && Rozklad->isClosed()) {
        return;  // the loop ends already: this is the main window's own quit coming back
    }
    endRequested = true;
    answerBoxesAtOnce(true);  // a box would hold up an end that is already under way
    if (Rozklad != nullptr && !Rozklad->isClosed()) {
        Rozklad->close();  // quits the message loop and every modal loop inside it
    }
    // Outside the message loop (creating the windows, the show handler, the shutdown) there is
    // nothing to quit: the open box or window is closed as its close button does, one at a time,
    // so that the handler that showed it goes on before the next one closes.
    if (!inMessageLoop) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            // Bound to the main window, so that it ends with the run it belongs to.
            QObject* run = Rozklad != nullptr ? static_cast<QObject*>(Rozklad) : qApp;
            QTimer::singleShot(0, run, endRun);
        }
    }
}

namespace {

template <class Window>
void destroy(Window*& window, void (Window::*destroyHandler)()) {
    window->hide();
    if (destroyHandler != nullptr) {
        runGuarded([&] { (window->*destroyHandler)(); });
    }
    delete window;
    window = nullptr;
}

}  // namespace

void destroyForms() {
    destroy<TAbout>(About, nullptr);
    destroy(Test, &TTest::FormDestroy);
    destroy(Databaze, &TDatabaze::FormDestroy);
    destroy(Rozklad, &TRozklad::FormDestroy);
}

}  // namespace orvanta
