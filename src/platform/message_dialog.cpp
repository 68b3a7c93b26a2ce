#include "platform/message_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/platform.h"

namespace orvanta {

namespace {

QStyle::StandardPixmap pixmapOf(MessageDialog::Icon icon) {
    switch (icon) {
        case MessageDialog::Icon::Stop:
            return QStyle::SP_MessageBoxCritical;
        case MessageDialog::Icon::Exclamation:
            return QStyle::SP_MessageBoxWarning;
        default:
            return QStyle::SP_MessageBoxQuestion;
    }
}

}  // namespace

MessageDialog::MessageDialog(const QString& caption, Icon icon, const QString& text,
                             unsigned buttons, int helpContext, QWidget* parent)
    : QDialog(parent), helpContext_(helpContext), hasCancel_((buttons & ButtonCancel) != 0) {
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
    auto* message = new QLabel(displayLines(text));
    message->setTextFormat(Qt::PlainText);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setAccessibleName(tr("Zpráva"));
    body->addWidget(message, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (buttons & ButtonOk) {
        QPushButton* ok = addButton(QStringLiteral("OK"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(ok);
    }
    if (buttons & ButtonCancel) {
        QPushButton* cancel = addButton(QStringLiteral("Cancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(cancel);
    }
    if (buttons & ButtonHelp) {
        QPushButton* help = addButton(QStringLiteral("&Help"));
        connect(help, &QPushButton::clicked, this, [this] { platform().showHelp(helpContext_); });
        row->addWidget(help);
    }
    row->addStretch(1);
}

QPushButton* MessageDialog::addButton(const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    button->setMinimumWidth(75);
    return button;
}

int MessageDialog::run() {
    return exec() == QDialog::Accepted ? kAnswerOk : kAnswerCancel;
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (helpContext_ != 0) {
            platform().showHelp(helpContext_);
        }
        return;
    }
    // Esc answers Cancel where there is one, and OK in a box that only informs.
    if (event->key() == Qt::Key_Escape && !hasCancel_) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

}  // namespace orvanta
