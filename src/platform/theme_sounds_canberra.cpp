// The sounds through libcanberra, from the desktop's sound theme.
#include <canberra.h>

#include "platform/theme_sounds.h"

namespace orvanta {

ThemeSounds::ThemeSounds() {
    if (ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
    }
}

ThemeSounds::~ThemeSounds() {
    if (context_ != nullptr) {
        ca_context_destroy(context_);
    }
}

void ThemeSounds::play(const QString& name) {
    if (context_ != nullptr) {
        ca_context_play(context_, 0, CA_PROP_EVENT_ID, themeEvent(name), nullptr);
    }
}

}  // namespace orvanta
