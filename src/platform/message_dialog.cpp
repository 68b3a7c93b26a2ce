/*
 * Builds and runs a modal message box whose text is wrapped and cut to fit the screen. The
 * constructor lays out the icon, the text from fitText and the buttons asked for; run then sizes
 * and centres the box, waits for the answer and reduces it to OK or Cancel. The Help button and F1
 * open the help at the box's context while the box stays open. A flag shared by all boxes lets run
 * answer without showing anything.
 */
#include "platform/message_dialog.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include "platform/accessible_text.h"
#include "platform/centring.h"
#include "platform/platform.h"
#include "platform/push_button.h"

namespace orvanta {

namespace {

QStyle::StandardPixmap pixmapOf(MessageDialog::Icon icon) {
    switch (icon) {
        case MessageDialog::Icon::Stop:
            return QStyle::SP_MessageBoxCritical;
        case MessageDialog::Icon::Exclamation:
            return QStyle::SP_MessageBoxWarning;
        // Icon::None does not get this far, as the constructor makes no picture for it. Any other
        // value gets the question mark.
        default:
            return QStyle::SP_MessageBoxQuestion;
    }
}

// The most text a box lays out: far more than a screen holds, so a huge text costs no time.
constexpr qsizetype kMostCharacters = 20000;

QString cutLine(const QString& line, const QFontMetrics& metrics, int width) {
    // The ellipsis is added before measuring, so even a line that fits shows that text is missing:
    // "abc" becomes "abc…". A line that is then too wide is shortened until it fits with an
    // ellipsis.
    return metrics.elidedText(line + QChar(0x2026), Qt::ElideRight, width);
}

// A screen reader announces a box as an alert and reads its text at once.
QAccessibleInterface* boxAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String("orvanta::MessageDialog") && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    }
    return nullptr;
}

}  // namespace

QString fitText(const QString& text, const QFont& font, QSize room) {
    const QFontMetrics metrics(font);
    // A room 480 high with a line spacing of 16 gives 30 lines. The inner limit prevents a
    // division by zero, and the outer one keeps at least one line, which the cutting below relies
    // on.
    const int mostLines = std::max(1, room.height() / std::max(1, metrics.lineSpacing()));
    const bool cutShort = text.size() > kMostCharacters;
    const QStringList paragraphs =
        displayLines(text.left(kMostCharacters)).split(QLatin1Char('\n'));
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // Lines break between words, but a word wider than the room, such as a long path, is
        // broken inside.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's length is read, since it decides how much
            // text the line takes.
            line.setLineWidth(room.width());
            // Tested before a line is added, so the last line is cut only when more text follows.
            // A text that fills the room exactly stays whole.
            if (lines.size() == mostLines) {
                lines.last() = cutLine(lines.last(), metrics, room.width());
                return lines.join(QLatin1Char('\n'));
            }
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty()) {
            lines << QString();
        }
    }
    // The text beyond the character limit was dropped before the layout, so the end needs the mark
    // even if all the lines fitted.
    if (cutShort) {
        lines.last() = cutLine(lines.last(), metrics, room.width());
    }
    return lines.join(QLatin1Char('\n'));
}

MessageDialog::MessageDialog(const QString& caption, Icon icon, const QString& text,
                             unsigned buttons, int helpContext, QWidget* parent)
    : QDialog(parent), helpContext_(helpContext), hasCancel_((buttons & ButtonCancel) != 0) {
    // Installed once in the process, before the first box is shown, so that box is already
    // announced as an alert.
    static const bool announcedAsAlert = (QAccessible::installFactory(boxAccessibility), true);
    Q_UNUSED(announcedAsAlert);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    if (icon != Icon::None) {
        auto* picture = new QLabel;
        int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        picture->setPixmap(style()->standardIcon(pixmapOf(icon)).pixmap(extent, extent));
        picture->setAlignment(Qt::AlignTop);
        body->addWidget(picture);
    }
    // Wrapped within the screen as the system's boxes are, and cut where the screen ends.
    const QRect screen = QGuiApplication::primaryScreen() != nullptr
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    // On a screen of 1024 by 768 the text gets 640 by 480: five eighths of the width, and three
    // quarters of the height less 96.
    const QSize room(screen.width() * 5 / 8, screen.height() * 3 / 4 - 96);
    auto* message = new QLabel(fitText(text, font(), room));
    // Without this the label would guess the format, and a message containing tags could be drawn
    // as rich text.
    message->setTextFormat(Qt::PlainText);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(message, 1);
    // Taken from the label and not from the full text, so a screen reader speaks the text as it
    // was cut for the screen.
    message->setAccessibleName(spokenText(message->text()));
    setAccessibleDescription(message->accessibleName());

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addLayout(row);
    // Holds the box at the size its content needs, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (buttons & ButtonOk) {
        PushButton* ok = addButton(QStringLiteral("OK"));
        ok->makeDefault();
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(ok);
    }
    if (buttons & ButtonCancel) {
        PushButton* cancel = addButton(QStringLiteral("Cancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(cancel);
    }
    if (buttons & ButtonHelp) {
        PushButton* help = addButton(QStringLiteral("&Help"));
        // Connected to neither accept nor reject, so the box stays open and still waits for its
        // answer.
        connect(help, &QPushButton::clicked, this, [this] { platform().showHelp(helpContext_); });
        row->addWidget(help);
    }
    row->addStretch(1);
}

PushButton* MessageDialog::addButton(const QString& text) {
    auto* button = new PushButton(text, this);
    button->setMinimumWidth(75);
    return button;
}

namespace {
bool boxesAnswerAtOnce = false;
}  // namespace

void answerBoxesAtOnce(bool atOnce) {
    boxesAnswerAtOnce = atOnce;
}

int MessageDialog::run() {
    if (boxesAnswerAtOnce) {
        // The answer is Cancel whatever buttons the box has, and no event loop is started.
        return kAnswerCancel;
    }
    // Placed before it is shown, so the window manager puts the frame, not the client, there.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        centreWindow(this, screen->geometry());
    }
    // Anything but an accepted box counts as Cancel, including one closed through its title bar.
    return exec() == QDialog::Accepted ? kAnswerOk : kAnswerCancel;
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (helpContext_ != 0) {
            platform().showHelp(helpContext_);
        }
        // F1 ends here even when the box has no help context, so it is not passed on to QDialog.
        return;
    }
    // Esc answers Cancel where there is one, and OK in a box that only informs.
    if (event->key() == Qt::Key_Escape && !hasCancel_) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace orvanta
