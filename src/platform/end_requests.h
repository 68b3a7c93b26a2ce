// The end of the program asked from outside: SIGTERM, SIGHUP and SIGINT, and the session
// manager's end of a desktop session, each turned into one call on the message loop.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace orvanta {

class EndRequests : public QObject {
    Q_OBJECT

public:
    // Installs the signal handlers on first use; they stay for the rest of the process, so a
    // signal that comes during the shutdown is only noted and never interrupts a save.
    explicit EndRequests(std::function<void()> end);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

protected:
    // The session manager's end of the session reaches the application as a Quit event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readSignals();

    std::function<void()> end_;
    QSocketNotifier* notifier_;
    bool inEnd_ = false;
};

}  // namespace orvanta
