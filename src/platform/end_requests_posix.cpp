// SIGTERM, SIGHUP and SIGINT reach the message loop through a socket pair (the self-pipe pattern).
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/end_requests.h"

namespace orvanta {

namespace {

// The signal handler writes into [0], the message loop reads [1].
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

void EndRequests::listenToSystem() {
    installHandlers();
    drainSignals();  // what came before belongs to an earlier run
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        drainSignals();
        end_();
    });
}

void EndRequests::stopListening() {}

}  // namespace orvanta
