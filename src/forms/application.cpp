#include "forms/application.h"

#include <QApplication>
#include <QTimer>

#include "forms/Databaze_p.h"
#include "forms/Main.h"
#include "forms/UAbout.h"
#include "forms/UTest.h"
#include "platform/guard.h"

namespace orvanta {

void createForms() {
    new TRozklad;
    new TDatabaze;
    new TTest;
    new TAbout;
}

void openDatabaseAtStart(const std::string& path) {
    if (Rozklad->StavSpusteni == 1) {
        return;
    }
    runGuarded([&] { Databaze->openAtStart(path); });
}

namespace {
bool inShowHandler = false;
}

void runForms() {
    inShowHandler = true;
    runGuarded([] { Rozklad->FormShow(); });
    inShowHandler = false;
    if (Rozklad->isClosed()) {
        return;
    }
    Rozklad->show();
    QApplication::exec();
}

void endRun() {
    if (Rozklad == nullptr) {
        return;
    }
    if (!Rozklad->isClosed()) {
        Rozklad->close();  // quits the message loop and every modal loop inside it
    }
    // Before the message loop runs there is nothing to quit: the window the show handler shows
    // and any box after it are closed one by one, a box answering as its close button does.
    if (inShowHandler) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QTimer::singleShot(0, Rozklad, endRun);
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
