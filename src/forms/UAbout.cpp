/*
 * Shows the about window: a text over a picture, with a web and a mail link that are opened
 * through the system shell. The constructor installs the form as event filter on both links, and
 * eventFilter turns their raw mouse events into underline changes and clicks; the activated signal
 * is a second route to the same click methods. Rozklad is the form's parent, so the main window
 * must be created first.
 */
#include "forms/UAbout.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "forms/Main.h"
#include "forms/widgets.h"
#include "platform/guard.h"
#include "platform/platform.h"

#ifndef ORVANTA_WEB_ADDRESS
// A build can define its own address, but it has to be a string literal, because QStringLiteral
// takes the macro's text directly. It must carry no scheme, since the click method puts one in
// front.
#define ORVANTA_WEB_ADDRESS "orvanta.example.org"
#endif
#ifndef ORVANTA_MAIL_ADDRESS
#define ORVANTA_MAIL_ADDRESS "orvanta@example.org"
#endif

namespace orvanta {

TAbout* About = nullptr;

namespace {

LinkLabel* linkLabel(const QString& caption, QRect geometry, QWidget* parent) {
    auto* label = new LinkLabel(caption, parent);
    // A configured address longer than the designed width widens its label instead of being cut.
    geometry.setWidth(std::max(geometry.width(), label->sizeHint().width()));
    // Only the width grows and the left edge stays: a label designed 92 wide whose text needs 130
    // becomes 130 wide.
    label->setGeometry(geometry);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

void setUnderlined(QLabel* label, bool underlined) {
    QFont font = label->font();
    font.setUnderline(underlined);
    label->setFont(font);
}

}  // namespace

TAbout::TAbout()
    : Form(Rozklad, tr("O programu"), QSize(566, 300), QStringLiteral("about.png"), 0) {
    About = this;
    placement().markCentred();  // the frame is known only once the window is shown
    QWidget* area = client();

    BackgroundImg = new QLabel(area);
    BackgroundImg->setGeometry(0, 0, 569, 305);
    BackgroundImg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BackgroundImg->setPixmap(QPixmap(QStringLiteral(":/pictures/about-background.png")));
    BackgroundImg->setAccessibleName(tr("Obrázek"));

    InfMemo = new QTextEdit(area);
    InfMemo->setGeometry(440, 16, 113, 81);
    InfMemo->setReadOnly(true);
    InfMemo->setFrameShape(QFrame::NoFrame);
    InfMemo->setFocusPolicy(Qt::ClickFocus);
    InfMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InfMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InfMemo->setLineWrapMode(QTextEdit::NoWrap);
    // This has to follow setReadOnly, which resets the interaction flags and could drop the
    // selection by keyboard.
    InfMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    InfMemo->setAccessibleName(tr("O programu"));
    InfMemo->setPlainText(tr("Orvanta\nVývojáři Orvanty\n2026\n\nFreeware"));
    // Alignment belongs to each paragraph, and setPlainText makes one block of each of the five
    // lines, the blank one included, so the loop has to run after it.
    for (QTextBlock block = InfMemo->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(format);
    }

    WWWLbl = linkLabel(QStringLiteral(ORVANTA_WEB_ADDRESS), QRect(451, 96, 92, 13), area);
    MailLbl = linkLabel(QStringLiteral(ORVANTA_MAIL_ADDRESS), QRect(439, 112, 117, 13), area);
    InfMemo->raise();  // the text lies over the picture and the links
    WWWLbl->installEventFilter(this);
    MailLbl->installEventFilter(this);
    setFocus();  // it opens with no link chosen, so Enter opens nothing; Tab reaches them
    connect(WWWLbl, &LinkLabel::activated, this, guarded([this] { WWWLblClick(); }));
    connect(MailLbl, &LinkLabel::activated, this, guarded([this] { MailLblClick(); }));
}

bool TAbout::eventFilter(QObject* watched, QEvent* event) {
    // A watched object other than WWWLbl counts as the mail link, so a filter on a third widget
    // would need a branch of its own.
    const bool web = watched == WWWLbl;
    switch (event->type()) {
        case QEvent::Enter:
            runGuarded([&] { web ? WWWLblMouseEnter() : MailLblMouseEnter(); });
            break;
        case QEvent::Leave:
            runGuarded([&] { web ? WWWLblMouseLeave() : MailLblMouseLeave(); });
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pressedLink_ = watched;
            }
            break;
        case QEvent::MouseButtonRelease:
            // A click is a press and a release over the same link; a release after the pointer
            // left it lets the user take a click back.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // Qt sends the release to the pressed link even when the pointer has moved away,
                // hence the rectangle test: on a link 92 wide, a release at x = 100 is no click.
                // pressedLink_ is cleared either way, so an old press cannot match a later
                // release.
                const bool clicked = pressedLink_ == watched &&
                                     static_cast<QWidget*>(watched)->rect().contains(
                                         static_cast<QMouseEvent*>(event)->position().toPoint());
                pressedLink_ = nullptr;
                if (clicked) {
                    runGuarded([&] { web ? WWWLblClick() : MailLblClick(); });
                }
            }
            break;
        default:
            break;
    }
    // No case returns early, so the events handled above still reach the base class.
    return Form::eventFilter(watched, event);
}

void TAbout::WWWLblMouseEnter() {
    setUnderlined(WWWLbl, false);
}
void TAbout::WWWLblMouseLeave() {
    setUnderlined(WWWLbl, true);
}
void TAbout::MailLblMouseEnter() {
    setUnderlined(MailLbl, false);
}
void TAbout::MailLblMouseLeave() {
    setUnderlined(MailLbl, true);
}

void TAbout::WWWLblClick() {
    platform().playSound(QStringLiteral("Start"));  // the click's sound, before any box
    // The target is built from the label's text, so changing the caption changes what opens.
    platform().openInShell(QStringLiteral("http://") + WWWLbl->text());
}

void TAbout::MailLblClick() {
    platform().playSound(QStringLiteral("Start"));  // the click's sound, before any box
    platform().openInShell(QStringLiteral("mailto:") + MailLbl->text());
}

}  // namespace orvanta
