#include "platform/foreign_clipboard.h"

namespace orvanta {

// Windows hands clipboard text over whole, as UTF-16: Qt's reading is the only one.
bool readForeignText(QClipboard::Mode, const std::function<void(std::string_view)>&) {
    return false;
}

}  // namespace orvanta
