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

// Waits until the window manager has framed the window, which moves the client within the frame,
// and centres the window again if its frame does not stand where centring meant it to.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    void expect(const QRect& area) {
        area_ = area;
        placedAt_ = window_->pos();
        armed_ = true;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!armed_ || type != QEvent::Move) {
            return false;
        }
        // Where centring put it, the frame's corner or, framed around it, the client's.
        const bool stillCentred =
            window_->pos() == placedAt_ || window_->geometry().topLeft() == placedAt_;
        if (!stillCentred || isFramed(window_)) {
            armed_ = false;
        }
        if (!stillCentred || !isFramed(window_)) {
            return false;  // placed elsewhere since, by the settings; or not framed yet
        }
        const QPoint wanted = centredPosition(area_, window_->frameGeometry().size());
        if (window_->pos() != wanted) {
            window_->windowHandle()->setFramePosition(wanted);
        }
        return false;
    }

private:
    QWidget* window_;
    QRect area_;
    QPoint placedAt_;
    bool armed_ = false;
};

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
    FrameWatch* watch = nullptr;
    for (QObject* child : window->children()) {
        watch = watch != nullptr ? watch : dynamic_cast<FrameWatch*>(child);
    }
    if (watch == nullptr) {
        watch = new FrameWatch(window);
    }
    watch->expect(area);
}

}  // namespace orvanta
