// What the program's windows share: the dialog font, help contexts, menus whose items carry
// pictures, hints and help, and the placement from the settings with centring at the first showing.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "files/settings.h"
#include "platform/platform.h"

class QAction;
class QMenu;
class QMenuBar;

namespace orvanta {

// The font of every window: a sans-serif face 11 pixels high.
QFont dialogFont();

// The help context of a window, control or menu; 0 means none.
void setHelpContext(QObject* object, int context);
int helpContextOf(const QObject* object);
// The context of the widget or, where that is 0, of the nearest enclosing one that has one.
int enclosingHelpContext(const QWidget* widget);

// Plays the sound, then asks the question with OK and Cancel (no help). Returns whether the answer
// was OK, the only answer the program acts on.
bool askOk(const QString& sound, BoxKind kind, const QString& question);

// A hint kept with a control or menu item, for a window that shows it nowhere.
void setHint(QObject* object, const QString& hint);

// Text of the core (UTF-8) for a widget.
QString qtText(std::string_view text);

// A path as the system writes it (C:\Users\... on Windows), for showing and for keeping in the
// settings; a path kept with forward slashes by an earlier build is shown the same way.
QString shownPath(std::string_view path);
std::string systemPath(const QString& path);

// One of the program's pictures, by file name.
QIcon picture(const QString& name);

// A menu item with its caption, shortcut, picture and hint (kept with the item, shown nowhere).
QAction* addMenuItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                     const QString& pictureName, const QString& hint);

// A menu of the bar, a submenu with its picture, a separator: each with the help context of what
// it is added to, which a submenu's own item in its menu carries as well.
QMenu* addMenu(QMenuBar* bar, const QString& title);
QMenu* addSubmenu(QMenu* menu, const QString& pictureName, const QString& title);
QAction* addSeparator(QMenu* menu);

// The menu "Nápověda" that both menu bars end with: the help command (F1), a separator and
// "O programu" (F2), all with the bar's help context.
struct HelpMenu {
    QMenu* menu;
    QAction* help;
    QAction* separator;
    QAction* about;
};
// Ends the bar with "Nápověda"; from then on F1 while a menu of the bar is open asks for the help
// context of the highlighted item.
HelpMenu finishMenuBar(QMenuBar* bar);

// Where a window stands: the edges read from the settings, or centred on the desktop at its first
// showing. A new window starts where centring would put it.
class WindowPlacement : public Placeable {
public:
    explicit WindowPlacement(QWidget* window) : window_(window) {}

    void setLeft(std::int32_t left) override;
    void setTop(std::int32_t top) override;
    void markCentred() override { centred_ = true; }

    // Puts the window where the platform puts a new window.
    void placeAtDefault();
    // Call when the window is about to be shown: centres it the first time if it is marked.
    void beforeShow();

private:
    QWidget* window_;
    bool centred_ = false;
    bool shown_ = false;
};

// A modal window of the program: fixed client area, the dialog font, no maximise or minimise,
// Esc and Enter never close it, and F1 asks for the help context of the focused control or the
// nearest enclosing one. It belongs to the window it is opened from, so the window manager keeps
// it above that window and gives the keyboard back to it when it closes.
class Form : public QDialog {
    Q_OBJECT

public:
    // `owner` is the window it is opened from where nothing modal is in front.
    Form(QWidget* owner, const QString& caption, QSize clientSize, const QString& iconName,
         int helpContext);

    WindowPlacement& placement() { return placement_; }
    // The client area, below the menu bar where there is one; the controls are its children.
    QWidget* client() const { return client_; }
    // Puts a menu bar above the client area.
    void attachMenuBar(QMenuBar* bar);

    // Shows the window modally over the modal window in front, else over its owner, and returns
    // when it has been closed and its hide handler has run.
    void ShowModal();

    void setVisible(bool visible) override;

    // Leaves the keyboard with the focused control or the window; where neither has it, gives it
    // to the first enabled control Tab reaches, or else to the window itself, so that the
    // window's shortcuts and F1 work at once.
    void keepKeyboard();

protected:
    // Runs at every end of a modal showing.
    virtual void FormHide() {}

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* owner_;
    QWidget* client_;
    WindowPlacement placement_;
};

}  // namespace orvanta
