/*
 * Maps the saved language number to a valid array index: 1 stays 1, while 7 or -1 gives English.
 */
#include "platform/core/Localized.h"

#include "platform/storage/PlayerPrefs.h"

namespace plk {

int LanguageIndex(const PlayerPrefs& prefs) {
  int index = prefs.GetInt("language", 0);
  return index == 1 ? 1 : 0;
}

const std::string& Localize(const LocalizedText& text, const PlayerPrefs& prefs) {
  return text[static_cast<std::size_t>(LanguageIndex(prefs))];
}

}  // namespace plk
