// The services the windows expect of the system: message boxes, the standard error box, sounds,
// help, the shell, the clock, the desktop and the file dialogs. Tests put a scripted fake in place.
#pragma once

#include <QClipboard>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;

namespace orvanta {

enum class BoxKind { Error, Warning, Confirmation };

// Buttons of a message box, always shown in this order.
enum BoxButton : unsigned { ButtonOk = 1, ButtonCancel = 2, ButtonHelp = 4 };

// The answers of a message box: OK, or Cancel and closing the box.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;

inline constexpr const char* kApplicationTitle = "Orvanta";

class Platform {
public:
    virtual ~Platform() = default;

    // A modal box centred on the screen; its Help button asks for the help context and leaves
    // the box open. Returns kAnswerOk or kAnswerCancel.
    virtual int messageDlg(const QString& text, BoxKind kind, unsigned buttons,
                           int helpContext) = 0;
    // The information box: the application's title as caption, no icon, one OK.
    virtual void showMessage(const QString& text) = 0;
    // The standard error box: the application's title, the stop icon, one OK; `text` is shown as
    // given (the caller has applied the full-stop rule).
    virtual void showError(const QString& text) = 0;
    // Plays a sound by name without waiting for it.
    virtual void playSound(const QString& name) = 0;
    // Opens the help file at a context number.
    virtual void showHelp(int context) = 0;
    // Asks the desktop shell to open a web or e-mail target; where no program takes it, a warning
    // box shows the address instead.
    virtual void openInShell(const QString& target) = 0;
    // The system's millisecond tick count, 32 bits wide; it wraps.
    virtual std::uint32_t tickCount() = 0;
    // The decimal separator of the user's regional settings.
    virtual QString decimalSeparator() = 0;
    // The desktop that windows are centred on.
    virtual QRect desktop() = 0;
    // Whether the windowing system lets a program place its windows and tells where they stand;
    // Wayland does neither.
    virtual bool windowPositionsKnown();
    // The text of the clipboard or of the primary selection, handed to `take` as UTF-8 in runs in
    // order, so that a large text need not be held whole on its way into a list. Runs that are
    // not well-formed UTF-8 are read as Qt reads such text. By default the text Qt's clipboard
    // gives (the system's, or the one a test set).
    virtual void readClipboardText(QClipboard::Mode mode,
                                   const std::function<void(std::string_view)>& take);
    // The file dialogs: the chosen name, or nothing when cancelled.
    virtual std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& filterName,
                                                    const QString& pattern) = 0;
    virtual std::optional<QString> chooseFileToSave(QWidget* parent, const QString& filterName,
                                                    const QString& pattern) = 0;
};

// The caption of a message box of that kind: "Error", "Warning" or "Confirm".
QString boxCaption(BoxKind kind);

// The platform in use; set once at start-up (or by a test).
Platform& platform();
void setPlatform(Platform* platform);

// Texts keep their lines apart with a lone CR; labels and boxes break lines only at LF.
QString displayLines(const QString& text);

}  // namespace orvanta
