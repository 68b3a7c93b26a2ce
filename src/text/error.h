// Failures of the number work and of the file layer, carried to the one place that shows them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta {

// A failure whose message the standard error box shows as it stands (plus the full-stop rule).
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Ends the running event handler quietly: caught like any failure but never shown.
class SilentAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "silent abort"; }
};

// The standard error box appends a full stop when the message's last character sorts after ".",
// so "... integer value" gains one and a message ending in "!" keeps its own end.
std::string withFullStop(std::string_view message);

}  // namespace orvanta
