#pragma once

#include <array>

// Every effect, by index: the one list that counts and names them. Effect i draws the
// fragment program ":/shader/fragment<i>.glsl"; the settings dialog lists its title at
// position i, xscreensaver's settings program offers it as "--effect i" (app/vorlan.xml),
// and the About dialog shows its credit, linked to links::shaders[i]. The build checks
// that shader/ holds exactly one fragment program per entry.
struct Effect
{
    // The name the settings dialog, xscreensaver's settings program and the README show.
    const char* title;
    // The About dialog's credit of the published shader the effect is based on.
    const char* credit;
};

inline constexpr std::array<Effect, 8> effects{{
    {"R-Ezerezu vorlan 1", "Based in vorlan shader 1"},
    {"R-Ezerezu vorlan 2", "Based in vorlan shader 2"},
    {"R-Ezerezu vorlan 3", "Based in vorlan shader 3"},
    {"R-Ezerezu vorlan 6", "Based in vorlan shader 6"},
    {"R-Ezerezu vorlan 8", "Based in vorlan shader 8"},
    {"R-Ezerezu vorlan 13", "Based in vorlan shader 13"},
    {"R-Ezerezu vorlan 14", "Based in vorlan shader 14"},
    {"R-Ezerezu vorlan 15", "Based in vorlan shader 15"},
}};

// The effects are numbered from 0 to effectCount - 1.
inline constexpr int effectCount = static_cast<int>(effects.size());

// The longest interval between two changes of effect, in minutes; 0 never changes.
inline constexpr int maximumCycleMinutes = 60;

// The resolution an effect is drawn at, in percent of the window's width and height:
// every pixel, the smallest fixed share, and the automatic choice.
inline constexpr int fullResolution = 100;
inline constexpr int lowestResolution = 25;
inline constexpr int automaticResolution = 0;

// True for the resolutions a window can be drawn at: automatic, or a share from the
// smallest to every pixel.
inline constexpr bool isResolution(int percent)
{
    return percent == automaticResolution || (percent >= lowestResolution && percent <= fullResolution);
}
