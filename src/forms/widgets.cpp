#include "forms/widgets.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "platform/guard.h"
#include "platform/platform.h"

namespace orvanta {

bool isWindowShortcut(const QWidget* widget, const QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    const QList<QAction*> actions = widget->window()->findChildren<QAction*>();
    for (const QAction* action : actions) {
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
            return true;
        }
    }
    return false;
}

bool passKeyThroughHandler(const KeyPressHandler& handler, QKeyEvent* event) {
    const QString text = event->text();
    if (!handler || text.size() != 1) {
        return true;  // keys that produce no character never reach the handler
    }
    KeyChar key = text.at(0).unicode();
    const bool ranToEnd = runGuarded([&] { handler(key); });
    return ranToEnd && key != 0;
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
