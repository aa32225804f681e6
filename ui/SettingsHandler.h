#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Text;

// The settings window: music, sound effects and language switches, the privacy-policy and follow-us
// links, and the keyboard keys for players at a desktop. The switches only write their preferences; the
// players re-read them, and a language change reloads the scene.
class SettingsHandler : public Component {
 public:
  Text* language_text = nullptr;
  Text* music_text = nullptr;
  Text* sounds_text = nullptr;
  Text* facebook_text = nullptr;
  Text* privacyPolicy_text = nullptr;
  Text* language_t = nullptr;
  Text* music_t = nullptr;
  Text* sounds_t = nullptr;
  Text* facebook_t = nullptr;
  Text* privacyPolicy_t = nullptr;
  LocalizedText language_english;
  LocalizedText language_polish;
  LocalizedText off;
  LocalizedText on;
  LocalizedText FollowUs;
  LocalizedText languagee;
  LocalizedText musicc;
  LocalizedText soundss;
  LocalizedText privacyPolicyy;
  // The keys of the keyboard, listed in the window.
  Text* keys_text = nullptr;
  LocalizedText keys_s;
  // The policy's page of each language, a file of the content.
  LocalizedText privacyPolicyPage;
  // A secure web address from the settings file; an empty one opens nothing.
  std::string facebookUrl;

  void OpenUI();
  void CloseUI();
  bool IsOpen() const;
  void MusicSwitch();
  void SoundSwitch();
  // Writes the other language and reloads the scene (which saves first, as quitting does).
  void LanguageSwitch();
  void PrivacyPolicy();
  void Facebook();

  void CheckMusic();
  void CheckSound();
  void CheckPrivacyFacebook();
  void CheckLanguage();
  void UpdateUI();

  void Start() override;

 private:
  void Toggle(const char* key, Text* label);
};

}  // namespace plk
