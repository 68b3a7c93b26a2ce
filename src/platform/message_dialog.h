// The program's message box: icon, text and the buttons OK, Cancel, Help in this order, where Help
// shows help and leaves the box open (a QMessageBox would close on it).
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace orvanta {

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
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* addButton(const QString& text);

    int helpContext_;
    bool hasCancel_;
};

}  // namespace orvanta
