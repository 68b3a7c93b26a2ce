// The platform of the window tests: boxes and file dialogs answer from a script, and everything
// the program asks of the system is recorded in order. A box that nobody scripted is recorded as a
// fault and answered Cancel at once, so a test never hangs on it.
#pragma once

#include <QRect>
#include <QStringList>

#include <deque>
#include <optional>

#include "platform/platform.h"

namespace orvanta::testing_support {

class ScriptedPlatform : public Platform {
public:
    // The next box answers `answer` (kAnswerOk or kAnswerCancel); a Help press may come first.
    void answerBox(int answer, bool pressHelpFirst = false);
    // The next box or error box is the program's real one, shown modally until something closes
    // it; its answer counts.
    void holdNextBox() { holdNext_ = true; }
    // The next file dialog chooses `name`; an empty name cancels it.
    void chooseFile(const QString& name) { files_.push_back(name); }

    // Everything recorded so far, e.g. "sound Start", "box Confirm 0 Vytvořit novou databázi???",
    // "help 14", then cleared.
    QStringList takeLog();
    // The recorded entries that start with `prefix`, without clearing.
    QStringList entries(const QString& prefix) const;
    // Boxes and dialogs that came without a script.
    const QStringList& faults() const { return faults_; }
    bool scriptUsedUp() const { return answers_.empty() && files_.empty(); }

    // Whether windows can be placed; by default what the windowing system in use allows.
    std::optional<bool> positionsKnown;
    std::uint32_t ticks = 1000;  // the clock; each reading advances it by tickStep
    std::uint32_t tickStep = 0;

    int messageDlg(const QString& text, BoxKind kind, unsigned buttons, int helpContext) override;
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    void playSound(const QString& name) override;
    void showHelp(int context) override;
    void openInShell(const QString& target) override;
    std::uint32_t tickCount() override;
    QString decimalSeparator() override { return QStringLiteral(","); }
    QRect desktop() override { return {0, 0, 1024, 768}; }
    bool windowPositionsKnown() override {
        return positionsKnown.value_or(Platform::windowPositionsKnown());
    }
    std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& filterName,
                                            const QString& pattern) override;
    std::optional<QString> chooseFileToSave(QWidget* parent, const QString& filterName,
                                            const QString& pattern) override;

private:
    struct Answer {
        int answer;
        bool pressHelpFirst;
    };
    int nextAnswer(int helpContext);
    int heldAnswer(const QString& caption, const QString& text);
    std::optional<QString> nextFile(const QString& what);

    std::deque<Answer> answers_;
    std::deque<QString> files_;
    QStringList log_;
    QStringList faults_;
    bool holdNext_ = false;
};

}  // namespace orvanta::testing_support
