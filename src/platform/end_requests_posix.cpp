// The end asked from outside on POSIX systems: the signals through a socket pair, and the session
// manager's end of the session.
#include "platform/end_requests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace orvanta {

namespace {

// The signal handler writes into [0], the message loop reads [1]: the self-pipe pattern.
std::array<int, 2> signalSockets{-1, -1};

void noteSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds a request; losing this byte loses nothing.
    [[maybe_unused]] ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = saved;
}

void installHandlers() {
    if (signalSockets[0] >= 0) {
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0,
                     signalSockets.data()) != 0) {
        qFatal("orvanta: no socket pair for the signals");
    }
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void drainSignals() {
    std::array<char, 64> bytes;
    while (::read(signalSockets[1], bytes.data(), bytes.size()) > 0) {
    }
}

}  // namespace

EndRequests::EndRequests(std::function<void()> end) : end_(std::move(end)) {
    installHandlers();
    drainSignals();  // what came before belongs to an earlier run
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndRequests::readSignals);
    QCoreApplication::instance()->installEventFilter(this);
#if QT_CONFIG(sessionmanager)
    // Restarted by the session manager, the program would start outside its data folder.
    const auto noRestart = [](QSessionManager& manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    };
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application != nullptr) {
        connect(application, &QGuiApplication::commitDataRequest, this, noRestart);
        connect(application, &QGuiApplication::saveStateRequest, this, noRestart);
    }
#endif
}

EndRequests::~EndRequests() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void EndRequests::readSignals() {
    drainSignals();
    end_();
}

bool EndRequests::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || inEnd_) {
        return false;
    }
    // Ending may ask the application to quit again; that one goes through unchanged.
    inEnd_ = true;
    end_();
    inEnd_ = false;
    return false;
}

}  // namespace orvanta
