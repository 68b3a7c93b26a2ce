/*
 * Frames a HelpViewer with a toolbar, keyboard shortcuts and a find bar. Topics come from callers,
 * from the contents button and from numbered lines on a local socket, and they meet in
 * showContext(), which hands them to the viewer. Searching keeps no position of its own:
 * findAgain() starts from the viewer's text cursor and leaves the match selected there, and
 * highlightMatches() reads that selection to tell the current match from the rest. The constructor
 * restores the geometry that closeEvent() stored under the same key.
 */
#include "platform/help_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QSettings>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#ifdef ORVANTA_HELP_PRINT
#include <QPrintDialog>
#include <QPrinter>
#endif

#include "platform/help_client.h"
#include "platform/help_viewer.h"

namespace orvanta {

namespace {

// The viewer's own settings (its size and place), in a file of its own on every system.
QSettings viewerSettings() {
    // QSettings cannot be copied; returning it by value works because the object is built directly
    // in the caller, so keep this a single return expression.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("orvanta"),
                     QStringLiteral("orvanta-help"));
}

const QString kGeometryKey = QStringLiteral("geometry");

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent), browser_(new HelpViewer) {
    setWindowTitle(browser_->windowTitle());
    browser_->setAccessibleName(QStringLiteral("Nápověda"));
    setObjectName(QStringLiteral("help"));

    auto* tools = addToolBar(QStringLiteral("Nástroje"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto icon = [this](const char* name, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(name), style()->standardIcon(fallback));
    };
    QAction* back = addTool(QStringLiteral("Zpět"), icon("go-previous", QStyle::SP_ArrowBack),
                            QKeySequence(Qt::ALT | Qt::Key_Left));
    QAction* forward = addTool(QStringLiteral("Vpřed"), icon("go-next", QStyle::SP_ArrowForward),
                               QKeySequence(Qt::ALT | Qt::Key_Right));
    QAction* home = addTool(QStringLiteral("Obsah"), icon("go-home", QStyle::SP_DirHomeIcon),
                            QKeySequence(Qt::ALT | Qt::Key_Home));
    QAction* find =
        addTool(QStringLiteral("Najít"), icon("edit-find", QStyle::SP_FileDialogContentsView),
                QKeySequence(Qt::CTRL | Qt::Key_F));
    // Both start disabled, as there is no history yet; from then on the viewer's availability
    // signals switch them.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(home, &QAction::triggered, this, [this] { showContext(0); });
    connect(find, &QAction::triggered, this, &HelpWindow::openFindBar);
#ifdef ORVANTA_HELP_PRINT
    QAction* print =
        addTool(QStringLiteral("Tisk"), QIcon::fromTheme(QStringLiteral("document-print")),
                QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) {
            browser_->print(&printer);
        }
    });
#endif
    // The window holds just the addTool() actions at this point, in the order they were made. The
    // find-again and Escape actions are added to the window further down, so this loop does not
    // put them on the toolbar as buttons without text.
    for (QAction* action : actions()) {
        tools->addAction(action);
        if (action == home) {
            tools->addSeparator();
        }
    }

    // F3 and Shift+F3 find again, Esc closes the find bar, or else the window.
    auto* next = new QAction(this);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, this, [this] { findAgain(false); });
    auto* previous = new QAction(this);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(previous, &QAction::triggered, this, [this] { findAgain(true); });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escape, &QAction::triggered, this, [this] {
        if (findBar_->isVisible()) {
            closeFindBar();
        } else {
            close();
        }
    });
    // A shortcut works only once its action belongs to a widget, so these are added to the window
    // itself.
    addActions({next, previous, escape});

    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(browser_);
    buildFindBar();
    layout->addWidget(findBar_);
    setCentralWidget(centre);
    browser_->setFocus();

    // On a first run the stored value is empty, restoreGeometry() returns false and the window
    // gets the default size.
    if (!restoreGeometry(viewerSettings().value(kGeometryKey).toByteArray())) {
        resize(680, 600);
    }
}

QAction* HelpWindow::addTool(const QString& text, const QIcon& icon, const QKeySequence& key) {
    auto* action = new QAction(icon, text, this);
    action->setShortcut(key);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    addAction(action);
    return action;
}

void HelpWindow::buildFindBar() {
    findBar_ = new QWidget;
    findBar_->setObjectName(QStringLiteral("find"));
    auto* layout = new QHBoxLayout(findBar_);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* label = new QLabel(QStringLiteral("&Najít:"));
    findEdit_ = new QLineEdit;
    label->setBuddy(findEdit_);
    findEdit_->setClearButtonEnabled(true);
    auto button = [this](const QString& text, const QString& tip, auto action) {
        auto* pressed = new QToolButton;
        pressed->setText(text);
        pressed->setToolTip(tip);
        pressed->setAccessibleName(tip);
        connect(pressed, &QToolButton::clicked, this, action);
        return pressed;
    };
    findStatus_ = new QLabel;
    layout->addWidget(label);
    layout->addWidget(findEdit_, 1);
    layout->addWidget(button(QStringLiteral("Předchozí"), QStringLiteral("Předchozí (Shift+F3)"),
                             [this] { findAgain(true); }));
    layout->addWidget(button(QStringLiteral("Další"), QStringLiteral("Další (F3)"),
                             [this] { findAgain(false); }));
    layout->addWidget(findStatus_);
    layout->addWidget(button(QStringLiteral("×"), QStringLiteral("Zavřít hledání (Esc)"),
                             [this] { closeFindBar(); }));
    // Hidden explicitly, so that showing the window does not show the bar. Its visibility is also
    // the switch that findAgain(), highlightMatches() and the Escape action test.
    findBar_->hide();

    connect(findEdit_, &QLineEdit::textEdited, this, [this] {
        // Typing finds from where the last match began, so the match grows in place.
        QTextCursor from = browser_->textCursor();
        // A forward search starts at the end of a selection. With "he" selected from 10 to 12,
        // typing "l" would search from 12 and miss the "hel" at 10; dropping the selection and
        // standing at 10 finds it.
        from.setPosition(from.selectionStart());
        browser_->setTextCursor(from);
        findAgain(false);
    });
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { findAgain(false); });
}

void HelpWindow::load(const QString& file) {
    browser_->load(file);
}

void HelpWindow::showContext(int context) {
    browser_->showContext(context);
}

void HelpWindow::openFindBar() {
    findBar_->show();
    findEdit_->setFocus();
    // The text of the last search is still in the field: selecting it lets typing replace it, and
    // if it is kept its marks return at once.
    findEdit_->selectAll();
    highlightMatches();
}

void HelpWindow::closeFindBar() {
    findBar_->hide();
    // Clears just the coloured marks; the viewer's selection stays, so a later F3 goes on from the
    // last match.
    browser_->setExtraSelections({});
    browser_->setFocus();
}

void HelpWindow::findAgain(bool backward) {
    if (!findBar_->isVisible()) {
        openFindBar();
    }
    highlightMatches();
    const QString text = findEdit_->text();
    if (text.isEmpty()) {
        findStatus_->clear();
        return;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // Searching forward starts at the selection's end and backward at its start, so the match now
    // selected is stepped over, not found again.
    QTextCursor found = browser_->document()->find(text, browser_->textCursor(), flags);
    if (found.isNull()) {  // round the end
        // A new cursor stands at position 0, right for a forward search; a backward one has to
        // begin at the end. With matches at 5 and 40 and the one at 40 selected, the forward
        // search above finds nothing and this second try finds 5. A lone match is found again this
        // way.
        QTextCursor start(browser_->document());
        if (backward) {
            start.movePosition(QTextCursor::End);
        }
        found = browser_->document()->find(text, start, flags);
    }
    findStatus_->setText(found.isNull() ? QStringLiteral("Nenalezeno") : QString());
    if (!found.isNull()) {
        browser_->setTextCursor(found);
        highlightMatches();  // the one found stands out from the others
    }
}

void HelpWindow::highlightMatches() {
    QList<QTextEdit::ExtraSelection> marks;
    const QString text = findEdit_->text();
    if (findBar_->isVisible() && !text.isEmpty()) {
        QTextCharFormat marked;
        marked.setBackground(QColor(255, 230, 80));
        marked.setForeground(Qt::black);
        QTextCharFormat current = marked;
        current.setBackground(QColor(255, 150, 40));
        const QTextCursor selected = browser_->textCursor();
        QTextCursor found(browser_->document());
        // Each search starts at the end of the match before, so matches do not overlap: "aa" is
        // marked twice in "aaaa". The null cursor that find() returns after the last match ends
        // the loop.
        while (!(found = browser_->document()->find(text, found)).isNull()) {
            const bool isCurrent = found.selectionStart() == selected.selectionStart() &&
                                   found.selectionEnd() == selected.selectionEnd();
            marks.append({found, isCurrent ? current : marked});
        }
    }
    browser_->setExtraSelections(marks);
}

void HelpWindow::linkTo(const QString& channel, const QByteArray& token) {
    link_ = new QLocalSocket(this);
    link_->setReadBufferSize(kMostHelpLine);  // what it holds of a line is bounded
    // The signals are connected before connectToServer(), since a local connection can be up
    // before that call returns. The token is captured by value because the lambda may run after
    // linkTo() has returned.
    connect(link_, &QLocalSocket::connected, this, [this, token] { link_->write(token + '\n'); });
    connect(link_, &QLocalSocket::readyRead, this, &HelpWindow::hearProgram);
    link_->connectToServer(channel);
}

bool HelpWindow::isLinked() const {
    return link_ != nullptr && link_->state() == QLocalSocket::ConnectedState;
}

void HelpWindow::hearProgram() {
    // One signal can bring several lines, or part of one; a part stays in the socket until its
    // newline arrives.
    while (link_->canReadLine()) {
        const QByteArray line = link_->readLine(kMostHelpLine).trimmed();
        bool isNumber = false;
        const int context = line.toInt(&isNumber);
        if (isNumber) {
            showContext(context);
        }
    }
    // Whole lines have been taken out by now, so this much left over is one line without an end.
    // Waiting would not help, as the read buffer limit set in linkTo() stops further reading.
    if (link_->bytesAvailable() >= kMostHelpLine) {
        link_->abort();  // no context number is this long: it is not the program talking
    }
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    viewerSettings().setValue(kGeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

}  // namespace orvanta
