// The sounds through Windows' own PlaySound.
#include <windows.h>

#include <mmsystem.h>  // needs windows.h first

#include "platform/theme_sounds.h"

namespace orvanta {

// Windows looks the name up as a registered sound event, then as a file, else plays its default.
ThemeSounds::ThemeSounds() = default;
ThemeSounds::~ThemeSounds() = default;

void ThemeSounds::play(const QString& name) {
    ::PlaySoundW(reinterpret_cast<LPCWSTR>(name.utf16()), nullptr, SND_ASYNC);
}

}  // namespace orvanta
