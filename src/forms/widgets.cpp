#include "forms/widgets.h"

#include <optional>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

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
    // Focus that arrives selects the whole text (QLineEdit itself selects only for Tab); focus
    // coming back from the field's own context menu keeps the caret, so Paste lands there.
    if (event->reason() != Qt::PopupFocusReason) {
        selectAll();
    }
}

void setFittedText(QLabel* label, const QString& text) {
    QFont face = label->parentWidget() != nullptr ? label->parentWidget()->font() : label->font();
    const int room = label->contentsRect().width() - 2 * label->margin();
    for (int stretch = 99; stretch >= 75 && QFontMetrics(face).horizontalAdvance(text) > room;
         --stretch) {
        face.setStretch(stretch);
    }
    label->setFont(face);
    label->setText(text);
}

void CaptionLabel::setCaption(const QString& caption) {
    caption_ = caption;
    setText(displayLines(caption));
}

namespace {

// The status bar as one object whose name is the panel's text.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<StatusBar*>(widget())->text();
        }
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            return widget()->accessibleName();  // what the bar shows, for a name it cannot carry
        }
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// A link that the press action clicks.
class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<LinkLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<LinkLabel*>(widget())->activated();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

QAccessibleInterface* controlAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String("orvanta::StatusBar")) {
        return new StatusBarAccessible(static_cast<StatusBar*>(object));
    }
    if (className == QLatin1String("orvanta::LinkLabel")) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

void installControlAccessibility() {
    static const bool installed = (QAccessible::installFactory(controlAccessibility), true);
    Q_UNUSED(installed);
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QFrame(parent), panel_(new QLabel(this)) {
    installControlAccessibility();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setFrameShadow(QFrame::Sunken);
    panel_->setTextFormat(Qt::PlainText);
    panel_->setContentsMargins(3, 0, 3, 0);
    // The bar speaks for its panel: a label with a name of its own announces no change.
    panel_->setAccessibleName(QStringLiteral("panel"));
    layout->addWidget(panel_);
}

void StatusBar::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    showFitted();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    showFitted();
}

void StatusBar::showFitted() {
    const int room = panel_->contentsRect().width() - 2 * panel_->margin();
    const QString shown = panel_->fontMetrics().elidedText(text_, Qt::ElideMiddle, room);
    panel_->setText(shown);
    // Without a tooltip of its own the panel shows the bar's.
    panel_->setToolTip(shown == text_ ? QString() : text_);
}

LinkLabel::LinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    installControlAccessibility();
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!event->isAutoRepeat()) {
                emit activated();
            }
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    keyboardFocus_ =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QLabel::focusInEvent(event);
    update();
}

void LinkLabel::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QLabel::focusOutEvent(event);
    update();
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (keyboardFocus_ && hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
}

}  // namespace orvanta
