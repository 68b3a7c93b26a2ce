// The fuzz targets' model of a list's text, written from the rules alone: every lone CR or LF is
// a line end, and so is every CR LF.
#pragma once

#include <string>

namespace orvanta::fuzz {

// The text with every line end made CR LF.
inline std::string crlfText(const std::string& bytes) {
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') {
            text += "\r\n";
            ++k;
        } else if (bytes[k] == '\r' || bytes[k] == '\n') {
            text += "\r\n";
        } else {
            text += bytes[k];
        }
    }
    return text;
}

inline bool endsWithLineEnd(const std::string& text) {
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

}  // namespace orvanta::fuzz
