// Failures of the number work and of the file layer, carried to the one place that shows them.
// A failure says what happened and with what; the windows and the command line word it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace orvanta {

enum class ErrorKind : std::uint8_t {
    NotANumber,      // text(): the text that was read, as quoted() gives it
    OverCapacity,    // a text would exceed the most a list holds
    DivisionByZero,  // a factor list held a 0
    CannotOpen,      // path(), reason(): a file could not be opened for reading
    CannotCreate,    // path(), reason(): a file could not be created or replaced
    WriteFailed,     // writing stopped short
};

// Why the system refused a file: its own description and number, or that the name is no regular
// file (a pipe, a device), which the file layer refuses itself before opening.
struct FileReason {
    std::string systemText;  // the system's words, in the user's language; empty when it has none
    std::uint32_t code = 0;  // the system's number for it
    bool notRegularFile = false;

    static FileReason notRegular() { return FileReason{{}, 0, true}; }
    friend bool operator==(const FileReason&, const FileReason&) = default;
};

class Error : public std::exception {
public:
    explicit Error(ErrorKind kind) : kind_(kind) {}
    Error(ErrorKind kind, std::string path, FileReason reason)
        : kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}

    ErrorKind kind() const noexcept { return kind_; }
    const std::string& text() const noexcept { return text_; }
    const std::string& path() const noexcept { return path_; }
    const FileReason& reason() const noexcept { return reason_; }

    friend bool operator==(const Error& a, const Error& b) {
        return a.kind_ == b.kind_ && a.text_ == b.text_ && a.path_ == b.path_ &&
               a.reason_ == b.reason_;
    }

private:
    friend Error notANumber(std::string_view text);
    ErrorKind kind_;
    std::string text_;
    std::string path_;
    FileReason reason_;
};

// The failure of reading `text` as a number; it keeps the text as quoted() cuts it, so a line of
// any length makes a short failure.
Error notANumber(std::string_view text);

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
// UTF-8 character, followed by an ellipsis.
std::string quoted(std::string_view text);

}  // namespace orvanta
