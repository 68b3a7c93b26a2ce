// The one place where a failure of an event handler ends: the standard error box shows it, the
// silent abort ends the handler quietly, and the program goes on with the next event.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace orvanta {

class Error;

// Runs one event handler. Returns whether it ran to its end.
bool runGuarded(const std::function<void()>& handler) noexcept;

// A slot that runs `handler` guarded, whatever arguments the signal carries.
template <class Handler>
auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&...) { runGuarded(handler); };
}

// A failure that the windows or the platform word where it happens; the box shows its text.
class WordedError : public std::exception {
public:
    explicit WordedError(QString text) : text_(std::move(text)) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

// The words of a failure of the core, as the error box shows them before the full-stop rule.
QString describe(const Error& error);

}  // namespace orvanta
