// The program's sounds, played from the desktop's sound theme without waiting for them.
#pragma once

#include <QString>

struct ca_context;

namespace orvanta {

class ThemeSounds {
public:
    ThemeSounds();
    ~ThemeSounds();
    ThemeSounds(const ThemeSounds&) = delete;
    ThemeSounds& operator=(const ThemeSounds&) = delete;

    // Plays the theme's event sound for one of the program's sound names; where there is no
    // sound device nothing is heard and nothing is reported.
    void play(const QString& name);

    // The theme event that stands for a program sound name.
    static const char* themeEvent(const QString& name);

private:
    ca_context* context_ = nullptr;
};

}  // namespace orvanta
