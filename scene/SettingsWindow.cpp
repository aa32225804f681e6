#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/PanelHandler.h"
#include "ui/SettingsHandler.h"

namespace plk::sceneui {

namespace {
// One switch row: its caption on the left, its value on the right; the whole row takes the tap.
void Row(Ui& ui, GameObject& sheet, const char* name, Text*& caption, Text*& value,
         std::function<void()> onClick) {
  GameObject& row = ui.Node(sheet, name);
  ui.Fill(row);
  ui.Press(row, std::move(onClick));
  caption = &ui.Label(row, "Caption", {.align = Text::Align::Start});
  caption->shrinkToFit = true;
  value = &ui.Label(row, "Value", {.bold = true, .align = Text::Align::End});
  value->shrinkToFit = true;
}
}  // namespace

SettingsHandler& BuildSettingsWindow(Ui& base, GameObject& canvasRoot, PanelHandler& panels) {
  ShellWindow w = BuildShellWindow(base, canvasRoot, "SettingsWindow", kWindowLayer, "isOpened");
  Ui& ui = w.ui;
  GameObject& sheet = *w.sheet;
  SettingsHandler& settings = w.window->AddComponent<SettingsHandler>();
  const Content& content = ui.content();
  settings.facebookUrl = content.makerPageUrl;

  ui.Label(sheet, "Title", {.bold = true}).text = ui.Say("settings_title");
  GameObject& close = ui.Node(sheet, "Close");
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close");
  ui.Press(close, [&settings] { settings.CloseUI(); });
  w.modal->close = [&settings] { settings.CloseUI(); };

  Row(ui, sheet, "Language", settings.language_text, settings.language_t,
      [&settings] { settings.LanguageSwitch(); });
  Row(ui, sheet, "Music", settings.music_text, settings.music_t, [&settings] { settings.MusicSwitch(); });
  Row(ui, sheet, "Sound", settings.sounds_text, settings.sounds_t, [&settings] { settings.SoundSwitch(); });
  Row(ui, sheet, "TextSize", settings.textSize_text, settings.textSize_t,
      [&settings] { settings.TextSizeSwitch(); });
  Row(ui, sheet, "ReducedMotion", settings.motion_text, settings.motion_t,
      [&settings] { settings.MotionSwitch(); });
  Row(ui, sheet, "HoldToTap", settings.hold_text, settings.hold_t, [&settings] { settings.HoldSwitch(); });
  settings.textSizee = content.TextPair("settings_text_size");
  settings.motionn = content.TextPair("settings_reduced_motion");
  settings.holdd = content.TextPair("settings_hold");
  settings.languagee = content.TextPair("settings_language");
  settings.musicc = content.TextPair("settings_music");
  settings.soundss = content.TextPair("settings_sound");
  settings.privacyPolicyy = content.TextPair("settings_privacy");
  settings.on = content.TextPair("settings_on");
  settings.off = content.TextPair("settings_off");
  settings.language_english = content.TextPair("language_english");
  settings.language_polish = content.TextPair("language_polish");
  settings.FollowUs = content.TextPair("settings_follow");

  // The two links, side by side; the follow-us one only when an address is configured, the policy
  // one centred when alone. The pill's caption names the policy, so no row caption repeats it.
  bool follows = !settings.facebookUrl.empty();
  GameObject& policy = Pill(ui, sheet, "PrivacyPolicy", settings.privacyPolicy_t, [&settings] {
                         settings.PrivacyPolicy();
                       }).Object();
  if (!follows) policy.transform.localPosition.x = 0;
  GameObject& follow =
      Pill(ui, sheet, "FollowUs", settings.facebook_t, [&settings] { settings.Facebook(); }).Object();
  follow.SetActive(follows);

  // The keyboard at a desktop.
  Text& keys = ui.Label(sheet, "Keys");
  keys.wrap = true;
  keys.maxLines = 6;
  keys.shrinkToFit = true;
  settings.keys_text = &keys;
  settings.keys_s = content.TextPair("settings_keys");

  // The gear that opens it, at the top right of the profile page, from under the status card.
  GameObject& page = panels.YouCanvas->Object();
  Ui pageUi = base.For("YouPage", page);
  Look gearLook = pageUi.LookOf(page, "Settings");
  gearLook.position.y -= Insets(ui.scene()).top;
  GameObject& gear = pageUi.Node(page, "Settings", gearLook);
  pageUi.HitArea(gear);
  pageUi.Icon(gear, "Icon", "gear");
  pageUi.Press(gear, [&settings] { settings.OpenUI(); });
  return settings;
}

}  // namespace plk::sceneui
