// The words of a failure for a program without windows: the error box's English texts, which the
// box's own wording (the platform's describe) translates.
#pragma once

#include <string>

#include "text/error.h"

namespace orvanta {

inline std::string inEnglish(const FileReason& reason) {
    if (reason.notRegularFile) {
        return "Not a regular file";
    }
    if (reason.systemText.empty()) {
        return "System error " + std::to_string(reason.code);
    }
    return reason.systemText;
}

inline std::string inEnglish(const Error& error) {
    switch (error.kind()) {
        case ErrorKind::NotANumber:
            return "'" + error.text() + "' is not a valid integer value";
        case ErrorKind::OverCapacity:
            return "Text exceeds memo capacity";
        case ErrorKind::DivisionByZero:
            return "Division by zero";
        case ErrorKind::CannotOpen:
            return "Cannot open file \"" + error.path() + "\". " + inEnglish(error.reason());
        case ErrorKind::CannotCreate:
            return "Cannot create file \"" + error.path() + "\". " + inEnglish(error.reason());
        case ErrorKind::WriteFailed:
            return "Stream write error";
    }
    return "Unknown failure";
}

}  // namespace orvanta
