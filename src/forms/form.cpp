#include "forms/form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/centring.h"
#include "platform/guard.h"
#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/push_button.h"

namespace orvanta {

namespace {

constexpr const char* kHelpContextProperty = "orvantaHelpContext";
constexpr const char* kHintProperty = "orvantaHint";

// Asks for the help of the highlighted menu item while a menu or the bar has the keyboard.
class MenuHelpFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
            return false;
        }
        const QAction* item = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            item = menu->activeAction();
        } else if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
            item = bar->activeAction();
        }
        int context = item != nullptr ? helpContextOf(item) : 0;
        if (context == 0) {
            context = helpContextOf(watched);
        }
        leaveMenus();
        if (context != 0) {
            platform().showHelp(context);
        }
        return true;
    }

private:
    // Closes every open menu and leaves the bar as Esc pressed until then does, so the keys go
    // where they went before the menu was opened.
    void leaveMenus() {
        auto* bar = static_cast<QMenuBar*>(parent());
        for (int open = 0; open < 8 && QApplication::activePopupWidget() != nullptr; ++open) {
            pressEscape(QApplication::activePopupWidget());
        }
        if (bar->hasFocus() || bar->activeAction() != nullptr) {
            pressEscape(bar);
        }
    }

    static void pressEscape(QWidget* widget) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &escape);
    }
};

// F10 reaches the menus by the desktop's rule: on Windows it selects the bar's first title, as Alt
// alone does; elsewhere it opens the first menu at its first item, as GTK and KDE programs do.
void reachMenus(QMenuBar* bar) {
    if (bar->actions().isEmpty() || QApplication::activePopupWidget() != nullptr) {
        return;
    }
#ifdef Q_OS_WIN
    // Alt pressed and let go alone, as the keyboard gives it to the focused control.
    QWidget* focus = bar->window()->focusWidget();
    QWidget* target = focus != nullptr ? focus : bar->window();
    for (auto [type, modifiers] : {std::pair{QEvent::ShortcutOverride, Qt::AltModifier},
                                   std::pair{QEvent::KeyPress, Qt::AltModifier},
                                   std::pair{QEvent::KeyRelease, Qt::NoModifier}}) {
        QKeyEvent alt(type, Qt::Key_Alt, modifiers);
        QCoreApplication::sendEvent(target, &alt);
    }
#else
    QAction* first = bar->actions().constFirst();
    bar->setActiveAction(first);
    if (QMenu* menu = first->menu()) {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
                menu->setActiveAction(item);
                break;
            }
        }
    }
#endif
}

}  // namespace

QFont dialogFont() {
    static const QFont font = [] {
        // Arial's metrics where the system has them, Debian's default face where it has no other.
        QFont face;
        face.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("DejaVu Sans")});
        face.setStyleHint(QFont::SansSerif);
        face.setPixelSize(11);
        // The widest line shown in a fixed width, the main window's instruction, sets how narrow
        // the face is drawn, so every caption fits its designed size with any of these faces.
        const QString widest = QStringLiteral(
            "nebo tlačítko Rozložit. Výsledek se zobrazí v needitovatelném textovém poli vpravo.");
        constexpr int kWidestRoom = 401;
        for (int stretch = 99;
             stretch >= 75 && QFontMetrics(face).horizontalAdvance(widest) > kWidestRoom;
             --stretch) {
            face.setStretch(stretch);
        }
        return face;
    }();
    return font;
}

void setHelpContext(QObject* object, int context) {
    object->setProperty(kHelpContextProperty, context);
}

int helpContextOf(const QObject* object) {
    return object->property(kHelpContextProperty).toInt();
}

int enclosingHelpContext(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (int context = helpContextOf(widget); context != 0) {
            return context;
        }
        if (widget->isWindow()) {
            break;
        }
    }
    return 0;
}

bool askOk(const QString& sound, BoxKind kind, const QString& question) {
    platform().playSound(sound);
    return platform().messageDlg(question, kind, ButtonOk | ButtonCancel, 0) == kAnswerOk;
}

void setHint(QObject* object, const QString& hint) {
    object->setProperty(kHintProperty, hint);
}

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString shownPath(std::string_view path) {
    return QDir::toNativeSeparators(qtText(path));
}

std::string systemPath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

QIcon picture(const QString& name) {
    return QIcon(QStringLiteral(":/pictures/") + name);
}

QAction* addMenuItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                     const QString& pictureName, const QString& hint) {
    QAction* item = menu->addAction(picture(pictureName), caption);
    item->setShortcut(shortcut);
    setHint(item, hint);
    setHelpContext(item, helpContextOf(menu));
    return item;
}

QMenu* addMenu(QMenuBar* bar, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    setHelpContext(menu, helpContextOf(bar));
    return menu;
}

QMenu* addSubmenu(QMenu* menu, const QString& pictureName, const QString& title) {
    QMenu* submenu = menu->addMenu(picture(pictureName), title);
    setHelpContext(submenu, helpContextOf(menu));
    setHelpContext(submenu->menuAction(), helpContextOf(menu));
    return submenu;
}

QAction* addSeparator(QMenu* menu) {
    QAction* separator = menu->addSeparator();
    setHelpContext(separator, helpContextOf(menu));
    return separator;
}

HelpMenu finishMenuBar(QMenuBar* bar) {
    HelpMenu items{};
    items.menu = addMenu(bar, Form::tr("Nápověda"));
    items.help =
        addMenuItem(items.menu, Form::tr("Nápověda"), QKeySequence(Qt::Key_F1),
                    QStringLiteral("menu-napoveda.png"), Form::tr("Otevřít nápovědu k programu"));
    items.separator = addSeparator(items.menu);
    items.about = addMenuItem(items.menu, Form::tr("O programu"), QKeySequence(Qt::Key_F2),
                              QStringLiteral("menu-oprogramu.png"),
                              Form::tr("Zobrazit základní informace o programu"));
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar, [bar] { reachMenus(bar); });
    f10->setContext(Qt::WindowShortcut);
    // The filter watches the menus made by now: every menu of the bar.
    auto* filter = new MenuHelpFilter(bar);
    bar->installEventFilter(filter);
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        menu->installEventFilter(filter);
    }
    return items;
}

// Where the windowing system places every window itself, the program moves none.
// A stored edge places the window; centring, where it comes at the first showing, wins over it.
void WindowPlacement::setLeft(std::int32_t left) {
    if (platform().windowPositionsKnown()) {
        forgetCentring(window_);
        window_->move(left, window_->y());
    }
}

void WindowPlacement::setTop(std::int32_t top) {
    if (platform().windowPositionsKnown()) {
        forgetCentring(window_);
        window_->move(window_->x(), top);
    }
}

void WindowPlacement::placeAtDefault() {
    if (platform().windowPositionsKnown()) {
        centreWindow(window_, platform().desktop());
    }
}

void WindowPlacement::beforeShow() {
    if (!shown_ && centred_ && platform().windowPositionsKnown()) {
        centreWindow(window_, platform().desktop());
    }
    shown_ = true;
}

Form::Form(QWidget* owner, const QString& caption, QSize clientSize, const QString& iconName,
           int helpContext)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      owner_(owner),
      client_(new QWidget(this)),
      placement_(this) {
    setWindowTitle(caption);
    setWindowIcon(withApplicationIcon(picture(iconName)));
    setFont(dialogFont());
    client_->setGeometry(QRect(QPoint(0, 0), clientSize));
    setFixedSize(clientSize);
    setHelpContext(this, helpContext);
    placement_.placeAtDefault();
}

void Form::attachMenuBar(QMenuBar* bar) {
    // Measured in the window, with its font and as the style polishes it: a style whose menu bar
    // is taller than its bare size hint (windows11) would otherwise fold the menus away.
    bar->setParent(this);
    bar->ensurePolished();
    const int height = std::max(bar->sizeHint().height(), bar->heightForWidth(client_->width()));
    bar->setGeometry(0, 0, client_->width(), height);
    client_->move(0, height);
    setFixedSize(client_->width(), client_->height() + height);
    placement_.placeAtDefault();
}

void Form::ShowModal() {
    // The About window opens over either of two windows: it belongs to the one it is opened from
    // for this showing only. Its native window is told so, not reparented, which Wayland would
    // lose; and Wayland closes a window whose hidden owner it still names, so the owner returns.
    QWidget* opener = QApplication::activeModalWidget();
    if (opener == nullptr) {
        opener = owner_;
    }
    winId();
    if (QWindow* over = opener->windowHandle(); over != nullptr) {
        windowHandle()->setTransientParent(over);
    }
    exec();
    windowHandle()->setTransientParent(owner_->windowHandle());
    runGuarded([this] { FormHide(); });
}

void Form::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F1:
            if (int context = enclosingHelpContext(focusWidget() ? focusWidget() : this);
                context != 0) {
                platform().showHelp(context);
            }
            return;
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return;  // no window here has a default or a cancel button
        default:
            QDialog::keyPressEvent(event);
    }
}

void Form::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (visible) {
        keepKeyboard();
        keepDefaultToFocus(this);
    }
}

void Form::keepKeyboard() {
    if (QWidget* focus = focusWidget(); focus != nullptr && focus->isEnabled()) {
        return;
    }
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
        if (next->window() == this && next->isEnabled() && next->isVisibleTo(this) &&
            (next->focusPolicy() & Qt::TabFocus) != 0) {
            next->setFocus(Qt::OtherFocusReason);  // a keyboard cue shows only after Tab
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void Form::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Some window managers offer minimising whatever the window asks for; a modal window out of
    // sight would leave the program taking no input, so it comes back at once.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isMinimized()) {
                showNormal();
                activateWindow();
            }
        });
    }
}

void Form::showEvent(QShowEvent* event) {
    placement_.beforeShow();
    QDialog::showEvent(event);
}

}  // namespace orvanta
