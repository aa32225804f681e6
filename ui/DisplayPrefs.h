#pragma once

#include <array>

namespace plk {

class PlayerPrefs;

// The player's display settings, stored with the other preferences: the text size and whether motion
// that only decorates is left out. A save from before either was there reads the default.
namespace display {

inline constexpr char kTextSizeKey[] = "TextSize";
inline constexpr char kReducedMotionKey[] = "ReducedMotion";
// The sizes offered, in per cent of the layout's own.
inline constexpr std::array kTextSizes{100, 125, 150};

// The stored text size; anything but an offered size reads 100.
int TextSizePercent(const PlayerPrefs& prefs);
// The same as a factor for font sizes (1, 1.25, 1.5).
float TextScale(const PlayerPrefs& prefs);
// The size after `percent` in the settings' cycle (100, 125, 150, 100, ...).
int NextTextSize(int percent);

// Whether motion is reduced: the player's own choice once made, else the desktop's preference.
bool ReducedMotion(const PlayerPrefs& prefs, bool desktopPrefers);

}  // namespace display
}  // namespace plk
