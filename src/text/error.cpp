#include "text/error.h"

namespace orvanta {

std::string withFullStop(std::string_view message) {
    std::string shown(message);
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') {
        shown += '.';
    }
    return shown;
}

}  // namespace orvanta
