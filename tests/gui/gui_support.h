// What the window tests share: a working folder with settings and databases, the scripted
// platform, the four windows created and destroyed as in a run, and help with modal showings.
#pragma once

#include <QApplication>
#include <QTest>

#include <functional>
#include <map>
#include <string>

#include "../core/primes.h"
#include "../core/system_reasons.h"
#include "../core/temp_folder.h"
#include "forms/style.h"
#include "scripted_platform.h"

namespace orvanta::testing_support {

// The files of a working folder, by name.
using FolderFiles = std::map<std::string, std::string>;

// The primes up to `bound`, one per line, as a database file holds them.
std::string databaseText(int bound);

// A working folder holding "Dats" that names "db.prv", the primes up to 100.
FolderFiles defaultFiles();

// One run of the program in a temporary working folder: the platform is scripted, the windows are
// created on construction and destroyed (writing "Dats") by destroy() or at the end.
class Session {
public:
    explicit Session(const FolderFiles& files = defaultFiles(), bool create = true);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void create();
    void destroy();
    std::string read(const std::string& name) const { return folder.read(name); }
    std::string path(const std::string& name) const { return folder / name; }

    ScriptedPlatform platform;
    TempFolder folder;

private:
    InFolder inside_;
    bool created_ = false;
};

// Shows a window and waits until it is active, so its shortcuts fire.
bool showActive(QWidget* window);

// Runs `action` once `window` has become the active modal window, in the modal loop that the
// caller enters next. If it never does, the watchdog records a fault and ends every modal loop.
void whileModal(QWidget* window, const std::function<void()>& action);
// Faults the watchdog recorded since the last call.
QStringList takeModalFaults();

// The system's reason for a failure as the error box ends it: with one full stop.
inline QString asSentence(const FileReason& reason) {
    const std::string& text = reason.systemText;
    return QString::fromStdString(text.ends_with('.') ? text : text + ".");
}

// Types text into the focused widget of `window` key by key.
void typeKeys(QWidget* widget, const QString& keys);

// Runs the test functions of `test`, or one share of them: with ORVANTA_TEST_SHARE set to "k/n",
// every n-th function in the order declared, from the k-th on, so that ctest can run the shares
// of a slow program side by side.
int runTests(QObject* test, int argc, char** argv);

}  // namespace orvanta::testing_support

#ifdef _WIN32
// Wine passes no QT_ variable from the host: the platform comes as "-platform" and is handed on
// to the programs a test starts, and the offscreen platform's fonts come as ORVANTA_FONT_DIR.
#define ORVANTA_FONTS_FOR_WINE() qputenv("QT_QPA_FONTDIR", qgetenv("ORVANTA_FONT_DIR"))
#define ORVANTA_HAND_ON_PLATFORM() \
    qputenv("QT_QPA_PLATFORM", QGuiApplication::platformName().toUtf8())
#else
#define ORVANTA_FONTS_FOR_WINE()
#define ORVANTA_HAND_ON_PLATFORM()
#endif

// The main of a window test program: the program's own application settings and style.
#define ORVANTA_GUI_TEST_MAIN(TestClass)                              \
    int main(int argc, char** argv) {                                 \
        ORVANTA_FONTS_FOR_WINE();                                     \
        QApplication application(argc, argv);                         \
        ORVANTA_HAND_ON_PLATFORM();                                   \
        QApplication::setQuitOnLastWindowClosed(false);               \
        orvanta::applyProgramStyle();                                 \
        TestClass test;                                               \
        return orvanta::testing_support::runTests(&test, argc, argv); \
    }
