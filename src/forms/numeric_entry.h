// The numeric entry fields: digits, Backspace and Enter only, Enter presses the paired button when
// the field holds a number other than 0, and the button is enabled exactly while it does.
#pragma once

#include <functional>

#include "forms/widgets.h"

class QLineEdit;
class QPushButton;

namespace orvanta {

// The key rule, for one typed character, looking at the text before the character takes effect.
void numericKeyRule(const QLineEdit* field, QPushButton* button, KeyChar& key,
                    const std::function<void()>& pressButton);

// The change rule, after every change of the field's text.
void numericChangeRule(const QLineEdit* field, QPushButton* button);

// The character filter of the key rule alone: anything but a digit, Backspace or Enter is
// dropped silently.
void numericKeyFilter(KeyChar key);

// Gives a field its maximum length and binds its window's key and change handlers. The change
// handler is bound only now, so the designed initial text does not trigger it.
void bindNumericEntry(EntryField* field, KeyPressHandler keyPress, std::function<void()> change);

}  // namespace orvanta
