// The end of the program asked from outside, each turned into one call on the message loop: the
// session manager's end of a desktop session, and the system's own requests (on POSIX SIGTERM,
// SIGHUP and SIGINT; on Windows Ctrl+C, Ctrl+Break and closing the console it was started from).
// The system's part lives in end_requests_posix.cpp or end_requests_windows.cpp.
#pragma once

#include <QObject>

#include <functional>

namespace orvanta {

class EndRequests : public QObject {
    Q_OBJECT

public:
    // Installs the system's handlers on first use; they stay for the rest of the process, so a
    // request that comes during the shutdown is only noted and never interrupts a save.
    explicit EndRequests(std::function<void()> end);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

protected:
    // The session manager's end of the session reaches the application as a Quit event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The system's half: starts listening for its requests, and stops when the object goes.
    void listenToSystem();
    void stopListening();
    // One end, whichever way it was asked for; a request while ending is left to that end.
    void endOnce();

    std::function<void()> end_;
    bool inEnd_ = false;
};

}  // namespace orvanta
