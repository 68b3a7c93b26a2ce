#include "platform/end_requests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace orvanta {

EndRequests::EndRequests(std::function<void()> end) : end_(std::move(end)) {
    listenToSystem();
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
    stopListening();
}

void EndRequests::endOnce() {
    if (inEnd_) {
        return;
    }
    // Ending may ask the application to quit again; that one goes through unchanged.
    inEnd_ = true;
    end_();
    inEnd_ = false;
}

bool EndRequests::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        endOnce();
    }
    return false;
}

}  // namespace orvanta
