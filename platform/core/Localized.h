#pragma once

#include <array>
#include <string>

namespace plk {

class PlayerPrefs;

// A text in both languages: element 0 English, element 1 Polish.
using LocalizedText = std::array<std::string, 2>;

// The language index as the player chose it ("language" preference, 0 when absent or out of range).
int LanguageIndex(const PlayerPrefs& prefs);
// The element of the current language, read afresh on every call.
const std::string& Localize(const LocalizedText& text, const PlayerPrefs& prefs);

}  // namespace plk
