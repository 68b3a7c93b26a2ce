// The help viewer's window: the help text with Back, Forward, the contents, find in the text and
// printing, kept at the size and place the person left it. The program that started it turns it to
// further topics through a link; the window stays open when the link ends, until the person closes
// it.
#pragma once

#include <QMainWindow>

class QAction;
class QIcon;
class QLabel;
class QLineEdit;
class QLocalSocket;

namespace orvanta {

class HelpViewer;

class HelpWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    HelpViewer* browser() const { return browser_; }
    QWidget* findBar() const { return findBar_; }
    QLineEdit* findEdit() const { return findEdit_; }

    void load(const QString& file);
    void showContext(int context);

    // Links to the program on its channel: sends the token first, then takes one context number
    // per line. A line longer than a context number's ends the link.
    void linkTo(const QString& channel, const QByteArray& token);
    bool isLinked() const;

    void openFindBar();
    void closeFindBar();
    // Selects the next (or previous) place of the find bar's text, from the caret on, round the
    // end.
    void findAgain(bool backward = false);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addTool(const QString& text, const QIcon& icon, const QKeySequence& key);
    void buildFindBar();
    void highlightMatches();
    void hearProgram();

    HelpViewer* browser_;
    QWidget* findBar_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QLocalSocket* link_ = nullptr;
};

}  // namespace orvanta
