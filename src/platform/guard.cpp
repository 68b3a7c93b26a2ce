/*
 * Runs event handlers so that no exception leaves them, and words what went wrong for the
 * platform's error box. runGuarded sorts the failure by type: a silent abort shows nothing, an
 * Error is worded by describe, and the others bring their own text or get a general one. The
 * wording is passed to showFailure as a function, so that it runs under that function's own
 * protection.
 */
#include "platform/guard.h"

#include <QCoreApplication>

#include "platform/platform.h"
#include "text/error.h"

namespace orvanta {

namespace {

// The translation context of the error box's words.
struct ErrorText {
    Q_DECLARE_TR_FUNCTIONS(ErrorText)
};

QString reasonText(const FileReason& reason) {
    if (reason.notRegularFile) {
        return ErrorText::tr("Not a regular file");
    }
    // Without a text from the system, the bare code is shown instead.
    if (reason.systemText.empty()) {
        return ErrorText::tr("System error %1").arg(reason.code);
    }
    return QString::fromStdString(reason.systemText);
}

// Shows what `words` give; wording a failure may fail too (out of memory), so it runs in here.
template <class Words>
void showFailure(const Words& words) noexcept {
    try {
        platform().showError(QString::fromStdString(withFullStop(words().toStdString())));
    } catch (...) {
        // Nothing is left that could report a failure of the error box itself.
    }
}

}  // namespace

QString describe(const Error& error) {
    switch (error.kind()) {
        case ErrorKind::NotANumber:
            return ErrorText::tr("'%1' is not a valid integer value")
                .arg(QString::fromStdString(error.text()));
        case ErrorKind::OverCapacity:
            return ErrorText::tr("Text exceeds memo capacity");
        case ErrorKind::DivisionByZero:
            return ErrorText::tr("Division by zero");
        case ErrorKind::CannotOpen:
            // Both values go in with one call, so a path that itself contains "%2" is not filled
            // with the reason.
            return ErrorText::tr("Cannot open file \"%1\". %2")
                .arg(QString::fromStdString(error.path()), reasonText(error.reason()));
        case ErrorKind::CannotCreate:
            return ErrorText::tr("Cannot create file \"%1\". %2")
                .arg(QString::fromStdString(error.path()), reasonText(error.reason()));
        case ErrorKind::WriteFailed:
            return ErrorText::tr("Stream write error");
    }
    // Reached only by a kind that the switch does not list.
    return ErrorText::tr("Unknown failure");
}

// WordedError must be caught before std::exception, its base, or its text would give way to
// what(). An empty handler throws std::bad_function_call, which ends in the box like other
// standard exceptions. A silent abort also returns false, so false does not mean that a box was
// shown.
bool runGuarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
    } catch (const Error& error) {
        showFailure([&] { return describe(error); });
    } catch (const WordedError& error) {
        showFailure([&] { return error.text(); });
    } catch (const std::exception& error) {
        showFailure([&] { return QString::fromStdString(error.what()); });
    } catch (...) {
        showFailure([] { return ErrorText::tr("Unknown failure"); });
    }
    return false;
}

}  // namespace orvanta
