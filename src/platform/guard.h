// The one place where a failure of an event handler ends: the standard error box shows it, the
// silent abort ends the handler quietly, and the program goes on with the next event.
#pragma once

#include <functional>
#include <utility>

namespace orvanta {

// Runs one event handler. Returns whether it ran to its end.
bool runGuarded(const std::function<void()>& handler) noexcept;

// A slot that runs `handler` guarded, whatever arguments the signal carries.
template <class Handler>
auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&...) { runGuarded(handler); };
}

}  // namespace orvanta
