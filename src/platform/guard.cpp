#include "platform/guard.h"

#include <QString>

#include "platform/platform.h"
#include "text/error.h"

namespace orvanta {

namespace {

void showFailure(const std::string& message) noexcept {
    try {
        platform().showError(QString::fromStdString(withFullStop(message)));
    } catch (...) {
        // Nothing is left that could report a failure of the error box itself.
    }
}

}  // namespace

bool runGuarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
    } catch (const Error& error) {
        showFailure(error.message());
    } catch (const std::exception& error) {
        showFailure(error.what());
    } catch (...) {
        showFailure("Unknown failure");
    }
    return false;
}

}  // namespace orvanta
