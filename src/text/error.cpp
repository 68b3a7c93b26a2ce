#include "text/error.h"

namespace orvanta {

Error notANumber(std::string_view text) {
    Error error(ErrorKind::NotANumber);
    error.text_ = quoted(text);
    return error;
}

std::string withFullStop(std::string_view message) {
    std::string shown(message);
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') {
        shown += '.';
    }
    return shown;
}

std::string quoted(std::string_view text) {
    if (text.size() <= kMostQuoted) {
        return std::string(text);
    }
    std::size_t cut = kMostQuoted;
    // Back to the start of the character the cut falls in (at most three continuation bytes).
    for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";  // an ellipsis, in UTF-8
}

}  // namespace orvanta
