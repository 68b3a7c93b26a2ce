#include "forms/numeric_entry.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/guard.h"
#include "text/error.h"
#include "text/number_text.h"

namespace orvanta {

namespace {

constexpr int kFieldLength = kCandidateDigits;
constexpr KeyChar kBackspace = 8;
constexpr KeyChar kEnter = 13;

Candidate fieldNumber(const QLineEdit* field) {
    return readNumber(field->text().toStdString());
}

}  // namespace

void numericKeyFilter(KeyChar key) {
    // Ctrl+V arrives as 22, so it is dropped like a letter.
    if (key != kBackspace && key != kEnter && !(key >= '0' && key <= '9')) {
        throw SilentAbort();
    }
}

void numericKeyRule(const QLineEdit* field, QPushButton* button, KeyChar& key,
                    const std::function<void()>& pressButton) {
    numericKeyFilter(key);
    // A first 5 still finds the field empty; the change rule then enables the button.
    if (field->text().isEmpty()) {
        button->setEnabled(false);
        return;
    }
    if (fieldNumber(field) != 0 && key == kEnter) {
        pressButton();
        // With the key at 0, Enter does not go on to the field.
        key = 0;
    }
}

void numericChangeRule(const QLineEdit* field, QPushButton* button) {
    if (field->text().isEmpty()) {
        button->setEnabled(false);
        return;
    }
    button->setEnabled(fieldNumber(field) != 0);
}

void bindNumericEntry(EntryField* field, KeyPressHandler keyPress, std::function<void()> change) {
    field->setMaxLength(kFieldLength);
    field->setKeyPressHandler(std::move(keyPress));
    // With the field as context, the connection ends when the field is destroyed.
    QObject::connect(field, &QLineEdit::textChanged, field, guarded(std::move(change)));
}

}  // namespace orvanta
