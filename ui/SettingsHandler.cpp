/*
 * Shows the settings, and changes them through the switch methods. The stored preferences are the
 * shared state: the Check methods write the current values into the labels, UpdateUI writes the
 * captions, and the switches store the new value and then update the label. Music, sound, hold and
 * motion change in place. Text size and language ask for a scene reload instead, because they
 * affect texts all over the scene, and they ignore further taps once a reload is requested.
 */
#include "ui/SettingsHandler.h"

#include "feed/HoldToTap.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/UrlOpener.h"
#include "ui/DisplayPrefs.h"
#include "ui/PolicyReader.h"

namespace plk {

namespace {
// These serve both as the value stored under "language" and as the index into a localized text, so
// the two uses have to keep the same numbers.
constexpr int kEnglish = 0;
constexpr int kPolish = 1;

// The label may be null, so a window without one of the rows still works.
void Fill(Text* label, const LocalizedText& pair, const PlayerPrefs& prefs) {
  if (label) label->text = Localize(pair, prefs);
}
}  // namespace

void SettingsHandler::Start() {
  CheckMusic();
  CheckSound();
  CheckHold();
  CheckPrivacyFacebook();
  CheckLanguage();
  CheckDisplay();
  UpdateUI();
}

void SettingsHandler::OpenUI() {
  if (auto* animator = GetComponent<Animator>()) animator->SetBool("isOpened", true);
}

void SettingsHandler::CloseUI() {
  if (auto* animator = GetComponent<Animator>()) animator->SetBool("isOpened", false);
}

bool SettingsHandler::IsOpen() const {
  auto* animator = GetComponent<Animator>();
  // The animator's flag can stay set while the object or a parent is inactive, and such a window
  // does not count as open.
  return animator && Object().ActiveInHierarchy() && animator->GetBool("isOpened");
}

void SettingsHandler::CheckMusic() {
  const PlayerPrefs& prefs = GetScene().prefs;
  // Without a stored value music counts as on. Toggle assumes the same default of 1, and the two
  // must agree or the first tap would seem to do nothing.
  Fill(music_t, prefs.GetInt("Music", 1) != 0 ? on : off, prefs);
}

void SettingsHandler::CheckSound() {
  const PlayerPrefs& prefs = GetScene().prefs;
  Fill(sounds_t, prefs.GetInt("Sound", 1) != 0 ? on : off, prefs);
}

void SettingsHandler::CheckPrivacyFacebook() {
  const PlayerPrefs& prefs = GetScene().prefs;
  Fill(facebook_t, FollowUs, prefs);
  Fill(privacyPolicy_t, privacyPolicyy, prefs);
}

void SettingsHandler::CheckLanguage() {
  const PlayerPrefs& prefs = GetScene().prefs;
  Fill(language_t, prefs.GetInt("language", 0) != 0 ? language_polish : language_english, prefs);
}

void SettingsHandler::CheckDisplay() {
  const Scene& scene = GetScene();
  if (textSize_t) textSize_t->text = std::to_string(display::TextSizePercent(scene.prefs)) + " %";
  // Read from the scene's own flag, not from the preferences; MotionSwitch keeps the two equal.
  Fill(motion_t, scene.reducedMotion ? on : off, scene.prefs);
}

void SettingsHandler::TextSizeSwitch() {
  Scene& scene = GetScene();
  // The scene lives on until the reload happens, and a second tap in that time would move on by
  // another size.
  if (scene.ReloadRequested()) return;
  const int next = display::NextTextSize(display::TextSizePercent(scene.prefs));
  scene.prefs.SetInt(display::kTextSizeKey, next);
  if (textSize_t) textSize_t->text = std::to_string(next) + " %";
  // Requested after the new size is stored, so that the reloaded scene finds it.
  scene.RequestReload();
}

void SettingsHandler::MotionSwitch() {
  Scene& scene = GetScene();
  // The flag takes effect in the running scene and the preference keeps the choice for later ones,
  // so both have to change together.
  scene.reducedMotion = !scene.reducedMotion;
  scene.prefs.SetInt(display::kReducedMotionKey, scene.reducedMotion ? 1 : 0);
  CheckDisplay();
}

void SettingsHandler::UpdateUI() {
  const PlayerPrefs& prefs = GetScene().prefs;
  Fill(language_text, languagee, prefs);
  Fill(music_text, musicc, prefs);
  Fill(sounds_text, soundss, prefs);
  Fill(textSize_text, textSizee, prefs);
  Fill(motion_text, motionn, prefs);
  Fill(hold_text, holdd, prefs);
  Fill(privacyPolicy_text, privacyPolicyy, prefs);
  Fill(keys_text, keys_s, prefs);
}

void SettingsHandler::Toggle(const char* key, Text* label) {
  PlayerPrefs& prefs = GetScene().prefs;
  // An untouched setting reads as on, so the first tap stores 0 and shows the "off" text.
  bool wasOn = prefs.GetInt(key, 1) != 0;
  prefs.SetInt(key, wasOn ? 0 : 1);
  Fill(label, wasOn ? off : on, prefs);
}

void SettingsHandler::MusicSwitch() {
  Toggle("Music", music_t);
}

void SettingsHandler::SoundSwitch() {
  Toggle("Sound", sounds_t);
}

void SettingsHandler::HoldSwitch() {
  PlayerPrefs& prefs = GetScene().prefs;
  // Asks HoldToTap::On for the current state instead of going through Toggle, whose default of on
  // is its own. The switch and CheckHold thereby share one rule for a preference not yet stored.
  prefs.SetInt(HoldToTap::kPreference, HoldToTap::On(prefs) ? 0 : 1);
  CheckHold();
}

void SettingsHandler::CheckHold() {
  const PlayerPrefs& prefs = GetScene().prefs;
  Fill(hold_t, HoldToTap::On(prefs) ? on : off, prefs);
}

void SettingsHandler::LanguageSwitch() {
  Scene& scene = GetScene();
  // One switch per reload: a second tap in the same frame must not switch back.
  if (scene.ReloadRequested()) return;
  bool polish = scene.prefs.GetInt("language", 0) != 0;
  scene.prefs.SetInt("language", polish ? kEnglish : kPolish);
  // The new language's name, written in that language, until the reload.
  if (language_t) language_t->text = polish ? language_english[kEnglish] : language_polish[kPolish];
  scene.RequestReload();
}

void SettingsHandler::PrivacyPolicy() {
  // Read in the game; the reader opens the same page through the desktop.
  ReadPolicy(*this);
}

void SettingsHandler::Facebook() {
  // An empty address turns the button into one that does nothing.
  if (!facebookUrl.empty()) GetScene().services.urls->Open(facebookUrl);
}

}  // namespace plk
