// Windows' requests to end: the end of the session (WM_QUERYENDSESSION, which Qt turns into
// commitDataRequest), and Ctrl+C, Ctrl+Break and closing the console the program was started from.
#include <QGuiApplication>
#include <QMetaObject>

#include <windows.h>

#include <functional>
#include <mutex>

#include "platform/end_requests.h"

namespace orvanta {

namespace {

// The console's handler runs on a thread of its own; it hands each request to the message loop.
std::mutex consoleMutex;
std::function<void()> postEnd;  // set while an EndRequests listens
// Set once the listening run has ended (its settings written), so a closing console may go.
HANDLE runEnded = nullptr;

// The system ends the process as soon as this returns from a close, log-off or shutdown event,
// and some five seconds after the event at the latest.
constexpr DWORD kCloseWaitMs = 4500;

BOOL WINAPI noteConsoleEvent(DWORD event) {
    {
        const std::lock_guard lock(consoleMutex);
        if (!postEnd) {
            return FALSE;  // no run listens: the system's default, ending the process
        }
        postEnd();
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        ::WaitForSingleObject(runEnded, kCloseWaitMs);
    }
    return TRUE;
}

}  // namespace

void EndRequests::listenToSystem() {
    {
        const std::lock_guard lock(consoleMutex);
        if (runEnded == nullptr) {
            runEnded = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
            // A program of the windows subsystem hears its starting console only once attached.
            ::AttachConsole(ATTACH_PARENT_PROCESS);
            ::SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
        }
        ::ResetEvent(runEnded);
        postEnd = [this] {
            QMetaObject::invokeMethod(
                this, [this] { end_(); }, Qt::QueuedConnection);
        };
    }
#if QT_CONFIG(sessionmanager)
    // Windows ends the process soon after the session's end has been answered: end at the question.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this] { endOnce(); });
    }
#endif
}

void EndRequests::stopListening() {
    const std::lock_guard lock(consoleMutex);
    postEnd = nullptr;
    ::SetEvent(runEnded);
}

}  // namespace orvanta
