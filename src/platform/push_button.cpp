#include "platform/push_button.h"

namespace orvanta {

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(true);
}

void PushButton::makeDefault() {
    designatedDefault_ = true;
    setDefault(true);
}

void PushButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    // A dialog hands the default back to its first default button, designated or not.
    if (isDefault() && !designatedDefault_) {
        setDefault(false);
    }
}

void keepDefaultToFocus(QWidget* dialog) {
    for (PushButton* button : dialog->findChildren<PushButton*>()) {
        if (button->isDefault() && !button->isDesignatedDefault() && !button->hasFocus()) {
            button->setDefault(false);
        }
    }
}

}  // namespace orvanta
