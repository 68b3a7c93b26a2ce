// The controls the windows are built from, where a plain Qt widget behaves differently from what
// the windows rely on.
#pragma once

#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace orvanta {

// A key's character as the key handlers see it; 0 means the key is consumed.
using KeyChar = char16_t;

// The handler a control calls for every typed character, before the character takes effect. It
// consumes the character by setting it to 0, or drops it by throwing.
using KeyPressHandler = std::function<void(KeyChar& key)>;

// Whether the key is the shortcut of an enabled action of the widget's window: such a key belongs
// to the menu, also while an editor that would claim it for itself has the focus.
bool isWindowShortcut(const QWidget* widget, const QKeyEvent* event);

// The character a key produces, decided by the key: Backspace, Enter and Esc, Ctrl with a letter
// as its control character, and the text of every other key that is not a navigation, editing or
// function key. Nothing for keys that produce no character.
std::optional<KeyChar> typedCharacter(const QKeyEvent* event);

// Runs the key handler, guarded, for a key event that produces a character. Returns whether the
// character goes on to the control.
bool passKeyThroughHandler(const KeyPressHandler& handler, QKeyEvent* event);

// Runs the key handler, guarded, for each character that an input method, a dead key or Compose
// commits. Returns the characters that go on to the control.
QString filterCommittedText(const KeyPressHandler& handler, const QString& text);

// A control that passes every typed character through its key handler first and leaves the
// window's menu shortcuts to the menu.
template <class Control>
class KeyRouted : public Control {
public:
    using Control::Control;
    void setKeyPressHandler(KeyPressHandler handler) { keyPress_ = std::move(handler); }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            isWindowShortcut(this, static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return Control::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (passKeyThroughHandler(keyPress_, event)) {
            Control::keyPressEvent(event);
        }
    }

    // Composed characters arrive here, never as key presses; they pass the same handler.
    void inputMethodEvent(QInputMethodEvent* event) override {
        const QString commit = filterCommittedText(keyPress_, event->commitString());
        if (commit == event->commitString()) {
            Control::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
        Control::inputMethodEvent(&filtered);
        event->accept();
    }

private:
    KeyPressHandler keyPress_;
};

// A one-line field with key routing that selects its whole text whenever the focus arrives at it
// (Tab, a click, the program, its window's activation), but not when a popup menu gives it back.
class EntryField : public KeyRouted<QLineEdit> {
    Q_OBJECT

public:
    using KeyRouted<QLineEdit>::KeyRouted;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Sets a label's one-line text in its fixed box, drawn narrower than the window's font (down to
// three quarters of its width) where that font would cut it.
void setFittedText(QLabel* label, const QString& text);

// A label whose caption keeps its lines apart with a lone CR, shown as separate lines.
class CaptionLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

private:
    QString caption_;
};

// A status bar with one panel that spans the whole bar and no size grip. A text too long for the
// panel is cut in its middle, so a path keeps its file name, and the panel's tooltip holds it
// whole. A screen reader sees a status bar named by its whole text and hears every change of it.
class StatusBar : public QFrame {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFitted();

    QLabel* panel_;
    QString text_;
};

// A label used as a link: Tab reaches it, Enter and Space press it as a click does, and a screen
// reader sees a link. At rest it looks like the label it is; focus by the keyboard frames it.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& caption, QWidget* parent = nullptr);

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool keyboardFocus_ = false;
};

}  // namespace orvanta
