#include "platform/centring.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "files/settings.h"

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

// Waits until the window manager has framed the window (a move or the first paint tells) and
// centres the window again if its frame does not stand where centring meant it to.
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
        if (!armed_ || (type != QEvent::Move && type != QEvent::Paint)) {
            return false;
        }
        if (!isFramed(window_)) {
            armed_ = window_->pos() == placedAt_;  // or placed elsewhere since, by the settings
            return false;
        }
        // Framed now; a window manager may have put the frame around the place meant for it.
        armed_ = false;
        const QPoint wanted = centredPosition(area_, window_->frameGeometry().size());
        if (window_->pos() != wanted) {
            window_->move(wanted);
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
    const QSize outer = outerSize(window);
    window->move(centredPosition(area, outer));
    if (isFramed(window)) {
        return;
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
