/*
 * Reads the display settings from the preferences and replaces missing or unusable values with
 * defaults.
 */
#include "ui/DisplayPrefs.h"

#include <algorithm>

#include "platform/storage/PlayerPrefs.h"

namespace plk::display {

int TextSizePercent(const PlayerPrefs& prefs) {
  const int stored = prefs.GetInt(kTextSizeKey, kTextSizes[0]);
  return std::find(kTextSizes.begin(), kTextSizes.end(), stored) != kTextSizes.end() ? stored : kTextSizes[0];
}

float TextScale(const PlayerPrefs& prefs) {
  return static_cast<float>(TextSizePercent(prefs)) / 100.f;
}

int NextTextSize(int percent) {
  auto at = std::find(kTextSizes.begin(), kTextSizes.end(), percent);
  // The increment inside the condition does the step: 125 gives 150, while 150 and sizes not
  // offered give 100.
  if (at == kTextSizes.end() || ++at == kTextSizes.end()) return kTextSizes[0];
  return *at;
}

bool ReducedMotion(const PlayerPrefs& prefs, bool desktopPrefers) {
  // A stored 0 is a choice too, so the key's presence decides.
  if (!prefs.HasKey(kReducedMotionKey)) return desktopPrefers;
  return prefs.GetInt(kReducedMotionKey, 0) != 0;
}

}  // namespace plk::display
