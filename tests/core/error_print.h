// How a failure reads in a test's report: its kind and values.
#pragma once

#include <iterator>
#include <ostream>

#include "text/error.h"

namespace orvanta {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Error.
inline void PrintTo(const Error& error, std::ostream* out) {
    // Indexed by the kind's numeric value, so the names must stand in the order ErrorKind declares
    // its kinds.
    static constexpr const char* kKinds[] = {"NotANumber", "OverCapacity", "DivisionByZero",
                                             "CannotOpen", "CannotCreate", "WriteFailed"};
    // Checks the count but not the order, and takes WriteFailed as the last kind: one added after
    // it needs a name above and its own name here.
    static_assert(std::size(kKinds) == static_cast<std::size_t>(ErrorKind::WriteFailed) + 1,
                  "a name for every kind");
    *out << "Error{" << kKinds[static_cast<int>(error.kind())];
    if (!error.text().empty()) {
        *out << " text '" << error.text() << "'";
    }
    if (!error.path().empty()) {
        *out << " path \"" << error.path() << "\"";
    }
    // Not being a regular file takes precedence over a code; code 0 with no system text prints no
    // reason at all.
    const FileReason& reason = error.reason();
    if (reason.notRegularFile) {
        *out << " not a regular file";
    } else if (reason.code != 0 || !reason.systemText.empty()) {
        *out << " reason " << reason.code << " (" << reason.systemText << ")";
    }
    *out << "}";
}

}  // namespace orvanta
