#include "forms/application.h"

#include <QApplication>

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

void runForms() {
    runGuarded([] { Rozklad->FormShow(); });
    if (Rozklad->isClosed()) {
        return;
    }
    Rozklad->show();
    QApplication::exec();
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
