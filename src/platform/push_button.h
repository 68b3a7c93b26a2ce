// The program's push button: the button that has the focus is the default one while it has it, so
// Enter (like Space) presses the button the user sees framed.
#pragma once

#include <QPushButton>

namespace orvanta {

class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(const QString& caption, QWidget* parent = nullptr);

    // Makes this the button Enter presses while no other button has the focus.
    void makeDefault();
    bool isDesignatedDefault() const { return designatedDefault_; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool designatedDefault_ = false;
};

// Call after a dialog has been shown: Qt makes the first button in its focus chain its default,
// which would frame a button that neither has the focus nor was designated.
void keepDefaultToFocus(QWidget* dialog);

}  // namespace orvanta
