// Failures of the number work and of the file layer, carried to the one place that shows them.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace orvanta {

// A failure whose message the standard error box shows as it stands (plus the full-stop rule).
// The message is kept whole, also past a NUL byte that text read from a file may hold.
class Error : public std::exception {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// Ends the running event handler quietly: caught like any failure but never shown.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

// The standard error box appends a full stop when the message's last character sorts after ".",
// so "... integer value" gains one and a message ending in "!" keeps its own end.
std::string withFullStop(std::string_view message);

// The most bytes of a text that a message quotes.
inline constexpr std::size_t kMostQuoted = 80;

// A text as a message quotes it: whole up to kMostQuoted bytes, else its start, never cut inside a
// UTF-8 character, followed by an ellipsis; a line of any length then makes a short message.
std::string quoted(std::string_view text);

}  // namespace orvanta
