/*
 * Builds the settings window, which the animator parameter isOpened shows and hides, and the gear
 * on the profile page that opens it. Each switch row hands its two text objects back into the
 * handler's fields and calls the handler when tapped; the handler also gets its wording as
 * language pairs, not finished strings. It sits on the window object and every button callback
 * here holds a reference to it, so the window must outlive those buttons. The profile page's
 * canvas has to exist first, because the gear is placed on it.
 */
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/PanelHandler.h"
#include "ui/SettingsHandler.h"

namespace plk::sceneui {

namespace {
constexpr Vec2 kSheet{960, 1160};
constexpr Vec2 kRow{860, 120};
constexpr float kFirstRowY = 330;
// Rows are 120 high, so this leaves 30 between them, with centres at 330, 180 and 30.
constexpr float kRowStep = 150;
constexpr float kGearSize = 110;

// One switch row: its caption on the left, its value on the right; the whole row takes the tap.
void Row(Ui& ui, GameObject& sheet, const char* name, float y, Text*& caption, Text*& value,
         std::function<void()> onClick) {
  GameObject& row = ui.Node(sheet, name, {0, y}, kRow);
  ui.Fill(row, ui.C("panel"), 28);
  // Comes after Fill, which turns the image's raycastTarget off; Press turns it on again for the
  // image it finds, so the whole panel takes the tap.
  ui.Press(row, std::move(onClick));
  // Runs from -390 to 70, exactly where the value's box begins (right edge 390, width 320); longer
  // text shrinks instead of overlapping.
  caption = &ui.Label(row, "Caption", {-kRow.x / 2 + 40, 0}, {460, 80}, 36, false, ui.C("white"),
                      Text::Align::Start);
  caption->shrinkToFit = true;
  value = &ui.Label(row, "Value", {kRow.x / 2 - 40, 0}, {320, 80}, 36, true, ui.C("sky"), Text::Align::End);
  value->shrinkToFit = true;
}
}  // namespace

SettingsHandler& BuildSettingsWindow(Ui& ui, GameObject& canvasRoot, PanelHandler& panels) {
  ShellWindow w = BuildShellWindow(ui, canvasRoot, "SettingsWindow", kSheet, -40, kWindowLayer, "isOpened");
  GameObject& sheet = *w.sheet;
  SettingsHandler& settings = w.window->AddComponent<SettingsHandler>();
  const Content& content = ui.content();
  settings.privacyPolicyUrl = content.privacyPolicyUrl;
  settings.facebookUrl = content.makerPageUrl;

  ui.Label(sheet, "Title", {0, kSheet.y / 2 - 90}, {700, 80}, 54, true, ui.C("white")).text =
      ui.Say("settings_title");
  GameObject& close = ui.Node(sheet, "Close", {kSheet.x / 2 - 80, kSheet.y / 2 - 90}, {100, 100});
  // The transparent 100 by 100 area takes the tap, since the smaller icon on it has raycastTarget
  // off.
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close", {0, 0}, 56, ui.C("white"));
  ui.Press(close, [&settings] { settings.CloseUI(); });

  Row(ui, sheet, "Language", kFirstRowY, settings.language_text, settings.language_t,
      [&settings] { settings.LanguageSwitch(); });
  Row(ui, sheet, "Music", kFirstRowY - kRowStep, settings.music_text, settings.music_t,
      [&settings] { settings.MusicSwitch(); });
  Row(ui, sheet, "Sound", kFirstRowY - 2 * kRowStep, settings.sounds_text, settings.sounds_t,
      [&settings] { settings.SoundSwitch(); });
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
  float linksY = kFirstRowY - 3 * kRowStep - 10;
  bool follows = !settings.facebookUrl.empty();
  // With both links, pills 410 wide at -215 and 215 leave 20 between them.
  GameObject& policy = Pill(ui, sheet, "PrivacyPolicy", {follows ? -215.f : 0.f, linksY}, {410, 110}, false,
                            settings.privacyPolicy_t, [&settings] { settings.PrivacyPolicy(); })
                           .Object();
  policy.SetActive(!settings.privacyPolicyUrl.empty());
  GameObject& follow =
      Pill(ui, sheet, "FollowUs", {215, linksY}, {410, 110}, false, settings.facebook_t, [&settings] {
        settings.Facebook();
      }).Object();
  follow.SetActive(follows);

  // The keyboard at a desktop.
  Text& keys = ui.Label(sheet, "Keys", {0, linksY - 220}, {860, 240}, 28, false, ui.C("muted"));
  keys.wrap = true;
  keys.maxLines = 6;
  keys.shrinkToFit = true;
  settings.keys_text = &keys;
  settings.keys_s = content.TextPair("settings_keys");

  // The gear that opens it, at the top right of the profile page.
  GameObject& page = panels.YouCanvas->Object();
  // Uses the page title's offset from the top, so both share one height: 370 down on a normal
  // screen, 501 on a tall one.
  GameObject& gear = ui.Node(page, "Settings", {-90, -(Insets(ui.scene()).top + 76)}, {kGearSize, kGearSize},
                             kCenter, {1, 1});
  ui.HitArea(gear);
  ui.Icon(gear, "Icon", "gear", {0, 0}, 72, ui.C("white"));
  ui.Press(gear, [&settings] { settings.OpenUI(); });
  return settings;
}

}  // namespace plk::sceneui
