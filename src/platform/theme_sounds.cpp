#include "platform/theme_sounds.h"

namespace orvanta {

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
