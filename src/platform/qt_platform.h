// The platform of a real run: Qt's widgets, the desktop's sound theme, the help viewer, the shell.
#pragma once

#include <memory>

#include "platform/help_client.h"
#include "platform/platform.h"
#include "platform/theme_sounds.h"

namespace orvanta {

class QtPlatform : public Platform {
public:
    // `helpViewer` is the viewer program, `helpFile` the help file's fixed absolute path.
    QtPlatform(const QString& helpViewer, const QString& helpFile);

    int messageDlg(const QString& text, BoxKind kind, unsigned buttons, int helpContext) override;
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    void playSound(const QString& name) override;
    void showHelp(int context) override;
    void openInShell(const QString& target) override;
    std::uint32_t tickCount() override;
    QString decimalSeparator() override;
    QRect desktop() override;
    // Another program's text straight from the windowing system where it can be read so.
    void readClipboardText(QClipboard::Mode mode,
                           const std::function<void(std::string_view)>& take) override;
    std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& filterName,
                                            const QString& pattern) override;
    std::optional<QString> chooseFileToSave(QWidget* parent, const QString& filterName,
                                            const QString& pattern) override;

private:
    ThemeSounds sounds_;
    HelpClient help_;
};

}  // namespace orvanta
