#include "forms/widgets.h"

#include <optional>

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>

#include "platform/guard.h"
#include "platform/platform.h"

namespace orvanta {

namespace {

// The window whose menu holds the object; a menu is a window of its own, and a window opened
// over another is that one's child.
const QWidget* windowOf(const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (widget != nullptr && widget->isWindow() &&
            qobject_cast<const QMenu*>(widget) == nullptr) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace

bool isWindowShortcut(const QWidget* widget, const QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    const QWidget* window = widget->window();
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (const QAction* action : actions) {
        if (windowOf(action) == window && action->isEnabled() && !action->shortcut().isEmpty() &&
            action->shortcut() == pressed) {
            return true;
        }
    }
    return false;
}

std::optional<KeyChar> typedCharacter(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Backspace:
            return KeyChar{8};
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyChar{13};
        case Qt::Key_Escape:
            return KeyChar{27};
        default:
            break;
    }
    // Delete, the arrows, Home, End and the function keys produce no character, whatever text
    // the windowing system attaches to them (X11 gives Delete the text DEL). A key that Qt cannot
    // name comes as Key_unknown and is known by its text.
    if (event->key() >= Qt::Key_Escape && event->key() < Qt::Key_unknown) {
        return std::nullopt;
    }
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (control && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        return static_cast<KeyChar>(event->key() - Qt::Key_A + 1);  // Ctrl+A is 1, Ctrl+Z 26
    }
    const QString text = event->text();
    if (text.size() != 1) {
        return std::nullopt;
    }
    return text.at(0).unicode();
}

bool passKeyThroughHandler(const KeyPressHandler& handler, QKeyEvent* event) {
    const std::optional<KeyChar> typed = typedCharacter(event);
    if (!handler || !typed) {
        return true;  // keys that produce no character never reach the handler
    }
    KeyChar key = *typed;
    const bool ranToEnd = runGuarded([&] { handler(key); });
    return ranToEnd && key != 0;
}

QString filterCommittedText(const KeyPressHandler& handler, const QString& text) {
    if (!handler) {
        return text;
    }
    QString passed;
    for (QChar character : text) {
        KeyChar key = character.unicode();
        if (runGuarded([&] { handler(key); }) && key != 0) {
            passed.append(QChar(key));
        }
    }
    return passed;
}

void EntryField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();  // QLineEdit itself selects only when the focus comes by Tab
}

void CaptionLabel::setCaption(const QString& caption) {
    caption_ = caption;
    setText(displayLines(caption));
}

StatusBar::StatusBar(QWidget* parent) : QFrame(parent), panel_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setFrameShadow(QFrame::Sunken);
    panel_->setTextFormat(Qt::PlainText);
    panel_->setContentsMargins(3, 0, 3, 0);
    layout->addWidget(panel_);
}

}  // namespace orvanta
