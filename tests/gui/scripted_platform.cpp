/*
 * Stands in for the system by writing each request to a log and answering from queues that the
 * test filled beforehand. A box is logged first and then takes the front of answers_; a file
 * dialog does the same with files_. An empty queue adds the request to faults_ and yields a
 * cancel, so the caller carries on and the test can check the faults at its end.
 */
#include "scripted_platform.h"

#include "platform/message_dialog.h"

namespace orvanta::testing_support {

void ScriptedPlatform::answerBox(int answer, bool pressHelpFirst) {
    answers_.push_back({answer, pressHelpFirst});
}

QStringList ScriptedPlatform::takeLog() {
    return std::exchange(log_, {});
}

QStringList ScriptedPlatform::entries(const QString& prefix) const {
    QStringList found;
    for (const QString& entry : log_) {
        if (entry.startsWith(prefix)) {
            found << entry;
        }
    }
    return found;
}

int ScriptedPlatform::nextAnswer(int helpContext) {
    if (answers_.empty()) {
        // Relies on messageDlg having logged the box just before, so the last entry is the box
        // without an answer.
        faults_ << log_.last();
        return kAnswerCancel;
    }
    Answer next = answers_.front();
    answers_.pop_front();
    if (next.pressHelpFirst) {
        showHelp(helpContext);
    }
    return next.answer;
}

int ScriptedPlatform::heldAnswer(const QString& caption, const QString& text) {
    // Cleared before the box runs, so a box raised while this one is open takes a scripted answer.
    holdNext_ = false;
    MessageDialog box(caption, MessageDialog::Icon::Stop, text, ButtonOk, 0);
    return box.run();
}

int ScriptedPlatform::messageDlg(const QString& text, BoxKind kind, unsigned buttons,
                                 int helpContext) {
    // The text is appended after the arg calls, so a "%1" inside it would stay as it is.
    QString shown = QStringLiteral("box %1 %2 ").arg(boxCaption(kind)).arg(helpContext) + text;
    if (buttons & ButtonHelp) {
        shown += QStringLiteral(" [Help]");
    }
    log_ << shown;
    return holdNext_ ? heldAnswer(boxCaption(kind), text) : nextAnswer(helpContext);
}

void ScriptedPlatform::showMessage(const QString& text) {
    log_ << QStringLiteral("info ") + text;
}

void ScriptedPlatform::showError(const QString& text) {
    log_ << QStringLiteral("error ") + text;
    if (holdNext_) {
        heldAnswer(QString::fromLatin1(kApplicationTitle), text);
    }
}

void ScriptedPlatform::playSound(const QString& name) {
    log_ << QStringLiteral("sound ") + name;
}

void ScriptedPlatform::showHelp(int context) {
    log_ << QStringLiteral("help %1").arg(context);
}

void ScriptedPlatform::openInShell(const QString& target) {
    log_ << QStringLiteral("shell ") + target;
}

std::uint32_t ScriptedPlatform::tickCount() {
    // The old value is returned and the step added after it: with ticks 1000 and tickStep 1500 two
    // readings give 1000 and 2500, a span of 1500 ms.
    std::uint32_t now = ticks;
    ticks += tickStep;
    return now;
}

std::optional<QString> ScriptedPlatform::nextFile(const QString& what) {
    log_ << what;
    if (files_.empty()) {
        faults_ << what;
        return std::nullopt;
    }
    const QString next = files_.front();
    files_.pop_front();
    // An empty name is a scripted cancel and no fault, unlike the empty queue above.
    return next.isEmpty() ? std::nullopt : std::optional<QString>(next);
}

std::optional<QString> ScriptedPlatform::chooseFileToOpen(QWidget*, const QString& filterName,
                                                          const QString& pattern) {
    return nextFile(QStringLiteral("open ") + filterName + QLatin1Char(' ') + pattern);
}

std::optional<QString> ScriptedPlatform::chooseFileToSave(QWidget*, const QString& filterName,
                                                          const QString& pattern) {
    return nextFile(QStringLiteral("save ") + filterName + QLatin1Char(' ') + pattern);
}

}  // namespace orvanta::testing_support
