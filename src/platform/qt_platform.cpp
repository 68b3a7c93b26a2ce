/*
 * Carries out the platform's services with Qt. The three kinds of box are each a MessageDialog on
 * the stack, owned by the window boxOwner() finds and run until it is answered; both file dialogs
 * go through chooseFile. Sounds and help are passed on to their own members, and clipboard reading
 * falls back on the base class.
 */
#include "platform/qt_platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLocale>
#include <QScreen>
#include <QUrl>

#include <ctime>

#include "platform/foreign_clipboard.h"
#include "platform/guard.h"
#include "platform/message_dialog.h"

namespace orvanta {

namespace {

// An open modal window comes before the active one, so a box raised from a dialog belongs to that
// dialog. With neither the result is null, and the box has no parent.
QWidget* boxOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

MessageDialog::Icon iconOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::Error:
            return MessageDialog::Icon::Stop;
        case BoxKind::Warning:
            return MessageDialog::Icon::Exclamation;
        case BoxKind::Confirmation:
            break;
    }
    return MessageDialog::Icon::Question;
}

// Builds the form in which Qt expects a filter, with the patterns in parentheses: "Texts" and
// "*.txt" give "Texts (*.txt)".
QString filterOf(const QString& filterName, const QString& pattern) {
    return filterName + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

// Any name is taken, also of a file that does not exist, and an existing file is replaced
// without a question.
std::optional<QString> chooseFile(QWidget* parent, const QString& filter,
                                  QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // AnyFile lets the user choose a single name, so the first entry is the whole choice.
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QtPlatform::QtPlatform(const QString& helpViewer, const QString& helpFile)
    : help_(helpViewer, helpFile) {}

int QtPlatform::messageDlg(const QString& text, BoxKind kind, unsigned buttons, int helpContext) {
    MessageDialog box(boxCaption(kind), iconOf(kind), text, buttons, helpContext, boxOwner());
    return box.run();
}

void QtPlatform::showMessage(const QString& text) {
    MessageDialog box(kApplicationTitle, MessageDialog::Icon::None, text, ButtonOk, 0, boxOwner());
    box.run();
}

void QtPlatform::showError(const QString& text) {
    MessageDialog box(kApplicationTitle, MessageDialog::Icon::Stop, text, ButtonOk, 0, boxOwner());
    box.run();
}

void QtPlatform::playSound(const QString& name) {
    sounds_.play(name);
}

void QtPlatform::showHelp(int context) {
    // Help is asked for also outside any handler (a box's Help button): a failure is shown here.
    runGuarded([&] { help_.show(context); });
}

void QtPlatform::openInShell(const QString& target) {
    const QUrl url(target);
    if (QDesktopServices::openUrl(url)) {
        return;
    }
    // No program took it (xdg-open missing, say): the user still gets the address to copy.
    const QString address = url.scheme() == QLatin1String("mailto") ? url.path() : target;
    // A mail target is shown by its path alone, without the scheme or a query such as a subject;
    // other targets are shown whole.
    messageDlg(QStringLiteral("Odkaz se nepodařilo otevřít.\rAdresa: ") + address, BoxKind::Warning,
               ButtonOk, 0);
}

std::uint32_t QtPlatform::tickCount() {
    // The monotonic clock does not jump when the time of day is set. Seconds are widened to 64
    // bits before the multiplication, and the last cast keeps the low 32 bits: 5 s and 250000000
    // ns give 5250, and the count starts again from 0 after about 49.7 days. Differences therefore
    // have to be taken in unsigned 32-bit arithmetic.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                        static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(milliseconds);
}

QString QtPlatform::decimalSeparator() {
    // A default-constructed QLocale is the system's locale unless QLocale::setDefault has put
    // another in its place.
    return QLocale().decimalPoint();
}

QRect QtPlatform::desktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Qt gives a null screen when none is connected; the fixed size then still leaves callers a
    // rectangle to centre on.
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

std::optional<QString> QtPlatform::chooseFileToOpen(QWidget* parent, const QString& filterName,
                                                    const QString& pattern) {
    return chooseFile(parent, filterOf(filterName, pattern), QFileDialog::AcceptOpen);
}

std::optional<QString> QtPlatform::chooseFileToSave(QWidget* parent, const QString& filterName,
                                                    const QString& pattern) {
    return chooseFile(parent, filterOf(filterName, pattern), QFileDialog::AcceptSave);
}

void QtPlatform::readClipboardText(QClipboard::Mode mode,
                                   const std::function<void(std::string_view)>& take) {
    // True means the text has already been handed to `take`; only on false does Qt's clipboard get
    // asked, so the text is not delivered twice.
    if (!readForeignText(mode, take)) {
        Platform::readClipboardText(mode, take);
    }
}

}  // namespace orvanta
