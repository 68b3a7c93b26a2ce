#include "platform/centring.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>

namespace orvanta {

namespace {

bool isFramed(const QWidget* window) {
    return window->frameGeometry().size() != window->size();
}

QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QPoint centredPosition(const QRect& area, QSize outer) {
    return {area.x() + centredEdge(area.width(), outer.width()),
            area.y() + centredEdge(area.height(), outer.height())};
}

// Waits until the window manager has framed the window and then moves the frame to the centre,
// as often as it takes (a few times at most), whatever positions the window manager reports on
// the way: the reports of a window being mapped come in any order, stale ones among them.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    void expect(const QRect& area) {
        area_ = area;
        corrections_ = 0;
        armed_ = true;
    }

    void stop() { armed_ = false; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (armed_ && isWorthALook(event->type()) && isFramed(window_)) {
            correct();
        }
        return false;
    }

private:
    static constexpr int kMostCorrections = 4;

    static bool isWorthALook(QEvent::Type type) {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
               type == QEvent::Paint || type == QEvent::WindowActivate;
    }

    void correct() {
        const QPoint wanted = centredPosition(area_, window_->frameGeometry().size());
        if (window_->frameGeometry().topLeft() == wanted || corrections_ == kMostCorrections) {
            armed_ = false;  // centred, or the window manager keeps it elsewhere
            return;
        }
        ++corrections_;
        // Asked for by the client's place, which the window manager takes as it is; a frame's
        // place it reads by a gravity that may not have reached it yet.
        const QPoint clientInFrame =
            window_->geometry().topLeft() - window_->frameGeometry().topLeft();
        window_->windowHandle()->setPosition(wanted + clientInFrame);
    }

    QWidget* window_;
    QRect area_;
    int corrections_ = 0;
    bool armed_ = false;
};

FrameWatch* frameWatchOf(const QWidget* window) {
    for (QObject* child : window->children()) {
        if (auto* watch = dynamic_cast<FrameWatch*>(child)) {
            return watch;
        }
    }
    return nullptr;
}

}  // namespace

int centredEdge(int desktopExtent, int windowExtent) {
    const std::int64_t room = std::int64_t{desktopExtent} - windowExtent;
    return static_cast<int>(std::max<std::int64_t>(0, room / 2));
}

QSize outerSize(const QWidget* window) {
    if (isFramed(window)) {
        return window->frameGeometry().size();
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && isFramed(other)) {
            return window->size().grownBy(frameOf(other));
        }
    }
    return window->size();
}

void centreWindow(QWidget* window, const QRect& area) {
    const QPoint at = centredPosition(area, outerSize(window));
    window->move(at);
    if (isFramed(window)) {
        return;
    }
    // A window that exists already would have its client put there and the frame around it.
    if (QWindow* handle = window->windowHandle()) {
        handle->setFramePosition(at);
    }
    FrameWatch* watch = frameWatchOf(window);
    if (watch == nullptr) {
        watch = new FrameWatch(window);
    }
    watch->expect(area);
}

void forgetCentring(QWidget* window) {
    if (FrameWatch* watch = frameWatchOf(window)) {
        watch->stop();
    }
}

}  // namespace orvanta
