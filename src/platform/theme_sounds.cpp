#include "platform/theme_sounds.h"

#ifdef _WIN32
#include <windows.h>

#include <mmsystem.h>  // needs windows.h first
#else
#include <canberra.h>
#endif

namespace orvanta {

#ifdef _WIN32
// Windows looks the name up as a registered sound event, then as a file, else plays its default.
ThemeSounds::ThemeSounds() = default;
ThemeSounds::~ThemeSounds() = default;

void ThemeSounds::play(const QString& name) {
    ::PlaySoundW(reinterpret_cast<LPCWSTR>(name.utf16()), nullptr, SND_ASYNC);
}
#else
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
#endif

const char* ThemeSounds::themeEvent(const QString& name) {
    if (name == QLatin1String("Start")) {
        return "complete";
    }
    if (name == QLatin1String("SystemAsterisk")) {
        return "dialog-information";
    }
    return "bell";  // "Default", and any name the theme does not know
}

}  // namespace orvanta
