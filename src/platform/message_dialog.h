// The program's message box: icon, text and the buttons OK, Cancel, Help in this order, where Help
// shows help and leaves the box open (a QMessageBox would close on it).
#pragma once

#include <QDialog>
#include <QString>

namespace orvanta {

class PushButton;

// The text as a box shows it: lines wrapped to the room's width, at word boundaries where a line
// has them, and cut with an ellipsis where the room's height ends.
QString fitText(const QString& text, const QFont& font, QSize room);

// From now on every box answers at once, as its close button would, without being shown.
void answerBoxesAtOnce(bool atOnce);

class MessageDialog : public QDialog {
    Q_OBJECT

public:
    enum class Icon { None, Stop, Exclamation, Question };

    MessageDialog(const QString& caption, Icon icon, const QString& text, unsigned buttons,
                  int helpContext, QWidget* parent = nullptr);

    // Shows the box modally, centred on the screen. Returns kAnswerOk or kAnswerCancel.
    int run();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PushButton* addButton(const QString& text);

    int helpContext_;
    bool hasCancel_;
};

}  // namespace orvanta
