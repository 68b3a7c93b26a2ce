#include "platform/theme_sounds.h"

#include <canberra.h>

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

const char* ThemeSounds::themeEvent(const QString& name) {
    if (name == QLatin1String("Start")) {
        return "complete";
    }
    if (name == QLatin1String("SystemAsterisk")) {
        return "dialog-information";
    }
    return "bell";  // "Default", and any name the theme does not know
}

void ThemeSounds::play(const QString& name) {
    if (context_ != nullptr) {
        ca_context_play(context_, 0, CA_PROP_EVENT_ID, themeEvent(name), nullptr);
    }
}

}  // namespace orvanta
