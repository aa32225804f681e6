#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Text;

// The settings window: music, sound effects, language, text size and reduced motion switches, the
// privacy-policy and follow-us links, and the keyboard keys for players at a desktop. The switches only
// write their preferences; the players re-read them, and a language or text size change reloads the
// scene.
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
  // "Hold to tap": a held press on the video taps steadily (off until switched on).
  Text* hold_text = nullptr;
  Text* hold_t = nullptr;
  LocalizedText holdd;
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
  // The text size (100, 125 or 150 %; a change rebuilds the scene at the new size) and reduced motion.
  Text* textSize_text = nullptr;
  Text* textSize_t = nullptr;
  Text* motion_text = nullptr;
  Text* motion_t = nullptr;
  LocalizedText textSizee;
  LocalizedText motionn;
  // The keys of the keyboard, listed in the window.
  Text* keys_text = nullptr;
  LocalizedText keys_s;
  // A secure web address from the settings file; an empty one opens nothing.
  std::string facebookUrl;

  void OpenUI();
  void CloseUI();
  bool IsOpen() const;
  void MusicSwitch();
  void SoundSwitch();
  void HoldSwitch();
  // Writes the other language and reloads the scene (which saves first, as quitting does).
  void LanguageSwitch();
  void PrivacyPolicy();
  void Facebook();
  // The next text size, saved, then the scene rebuilt at that size (which saves first).
  void TextSizeSwitch();
  // Reduced motion on or off, at once; the choice then outranks the desktop's.
  void MotionSwitch();

  void CheckMusic();
  void CheckSound();
  void CheckHold();
  void CheckPrivacyFacebook();
  void CheckLanguage();
  void CheckDisplay();
  void UpdateUI();

  void Start() override;

 private:
  void Toggle(const char* key, Text* label);
};

}  // namespace plk
