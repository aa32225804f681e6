/*
 * Works the settings window in a running game: the switches, the language, the text size, reduced
 * motion and the policy link. A tap is followed to the saved key, to the label beside it and, for
 * language and text size, to a requested scene reload. That reload is a request which the test
 * then carries out itself, so both sides of it can be checked. Sound, music and reduced motion
 * take effect without one.
 */
#include "ui/SettingsHandler.h"

#include <gtest/gtest.h>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"
#include "ui/PolicyReader.h"

namespace plk {
namespace {

class SettingsTest : public GameFixture {
 protected:
  SettingsTest() { saveFiles = true; }
  // Looks the handler up on each call, because a reference kept across Reload would point into the
  // old scene.
  SettingsHandler& Settings() { return *scene->FindObjectOfType<SettingsHandler>(); }
  void OpenSettings() {
    scene->FindObjectOfType<PanelHandler>()->ClickInfo();
    Frames(1);
    Click("Settings");
    Seconds(0.4);
  }
  std::string Said(const char* key) { return content->TextPair(key)[LanguageIndex(prefs)]; }
};

TEST_F(SettingsTest, AFirstRunShowsBothSwitchesOnAndTheNameOfEnglish) {
  OpenSettings();
  ASSERT_TRUE(Settings().IsOpen());
  EXPECT_EQ(Settings().music_t->text, "On");
  EXPECT_EQ(Settings().sounds_t->text, "On");
  EXPECT_EQ(Settings().language_t->text, "English");
  EXPECT_EQ(Settings().language_text->text, "Language");
  EXPECT_NE(Settings().keys_text->text.find("Escape"), std::string::npos) << "the keys are listed";
}

TEST_F(SettingsTest, TheSwitchesWriteOnlyTheirOwnKeyAndRelabel) {
  struct Case {
    const char* row;
    const char* key;
    // A pointer to the handler's label member, applied to a fresh Settings() each time it is read.
    Text* SettingsHandler::*label;
  };
  const Case cases[] = {{"Music", "Music", &SettingsHandler::music_t},
                        {"Sound", "Sound", &SettingsHandler::sounds_t}};
  OpenSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Click(std::string("Canvas/SettingsWindow/Sheet/") + c.row);
    // The default passed to GetInt is the opposite of the expected value, here and after the
    // second tap, so a key that was not written fails the check.
    EXPECT_EQ(prefs.GetInt(c.key, 1), 0);
    EXPECT_EQ((Settings().*c.label)->text, "Off");
    Click(std::string("Canvas/SettingsWindow/Sheet/") + c.row);
    EXPECT_EQ(prefs.GetInt(c.key, 0), 1);
    EXPECT_EQ((Settings().*c.label)->text, "On");
  }
  EXPECT_EQ(prefs.GetInt("language", 0), 0);
  EXPECT_FALSE(scene->ReloadRequested()) << "sound and music need no reload";
}

TEST_F(SettingsTest, SwitchingLanguageMidGameKeepsEveryViewAndSwitchingBackReturns) {
  // Progress of the last seconds, after the last auto-save.
  Seconds(11);
  TapVideo(7);
  SaveScript& s = Save();
  s.money = 321.5f;
  // Copied as plain numbers, because the save object and its videos are replaced by the reload.
  float views = s.videos.front()->Views;
  float unwithdrawn = s.videos.front()->ViewsUnWithdrawed;
  ASSERT_EQ(views, 7) << "seven taps since the last auto-save";
  OpenSettings();
  Click("Canvas/SettingsWindow/Sheet/Language");
  EXPECT_EQ(Settings().language_t->text, "Polski") << "the new language's name before the reload";
  EXPECT_EQ(prefs.GetInt("language", 0), 1);
  // The tap has only asked for a reload so far; the old scene is still running, which is why the
  // new label could be read above.
  ASSERT_TRUE(scene->ReloadRequested());
  Reload();
  EXPECT_FLOAT_EQ(Save().money, 321.5f);
  // The new scene's first frame ran one per-second step, which adds nothing without per-second power.
  EXPECT_FLOAT_EQ(Save().videos.front()->Views, views);
  EXPECT_FLOAT_EQ(Save().videos.front()->ViewsUnWithdrawed, unwithdrawn);
  EXPECT_EQ(Settings().language_t->text, "Polski");
  EXPECT_EQ(Settings().music_text->text, "Muzyka");
  EXPECT_FALSE(Settings().IsOpen()) << "the reload closed the window";

  OpenSettings();
  Click("Canvas/SettingsWindow/Sheet/Language");
  Reload();
  EXPECT_EQ(prefs.GetInt("language", 1), 0);
  EXPECT_EQ(Settings().language_t->text, "English");
  EXPECT_FLOAT_EQ(Save().money, 321.5f);
}

// The first call saves 1 and asks for a reload. The second comes while that request is pending and
// must be ignored; a plain toggle would put the key back to 0.
TEST_F(SettingsTest, ASecondTapBeforeTheReloadDoesNotSwitchBack) {
  Settings().LanguageSwitch();
  Settings().LanguageSwitch();
  EXPECT_EQ(prefs.GetInt("language", 0), 1);
}

TEST_F(SettingsTest, ThePolicyLinkOpensTheSamePageAndFollowUsNeedsOne) {
  OpenSettings();
  Click("Canvas/SettingsWindow/Sheet/PrivacyPolicy");
  ASSERT_TRUE(scene->FindObjectOfType<PolicyReader>()->IsOpen()) << "the reader the privacy window opens";
  Seconds(0.5);
  Click("Canvas/PolicyWindow/Sheet/Open");
  EXPECT_EQ(services.urls.opened, std::vector<std::string>{UrlOpener::FileAddress(
                                      std::string(PLINKORA_CONTENT_DIR) + "/privacy/en.html")});
  EXPECT_TRUE(content->makerPageUrl.empty());
  // The button is the parent of its label, so the parent is what gets hidden.
  GameObject* follow = Settings().facebook_t->Object().Parent();
  EXPECT_FALSE(follow->ActiveSelf()) << "no address, no button";
  // Called directly because the hidden button cannot be tapped. The count stays at one, the policy
  // page opened above.
  Settings().Facebook();
  EXPECT_EQ(services.urls.opened.size(), 1u);
}

TEST_F(SettingsTest, EscapeClosesTheSettings) {
  OpenSettings();
  scene->Key("Escape");
  Frames(1);
  EXPECT_FALSE(Settings().IsOpen());
}

TEST_F(SettingsTest, TextSizeStepsThroughItsSizesRebuildingTheSceneAtEach) {
  // Finds the title again on each call, since every step of the loop rebuilds the scene.
  auto titleSize = [&] {
    return scene->Root().Find("Canvas/SettingsWindow/Sheet/Title")->GetComponent<Text>()->fontSize;
  };
  const float base = titleSize();
  // This is the order in which taps move on from the starting size of 100, ending where it began.
  // Each size is measured against the first one: 150 must give 1.5 times base, not 1.5 times the
  // size shown at 125.
  for (int percent : {125, 150, 100}) {
    SCOPED_TRACE(percent);
    OpenSettings();
    Click("Canvas/SettingsWindow/Sheet/TextSize");
    EXPECT_EQ(prefs.GetInt("TextSize", 0), percent);
    EXPECT_EQ(Settings().textSize_t->text, std::to_string(percent) + " %");
    ASSERT_TRUE(scene->ReloadRequested());
    Reload();
    EXPECT_FLOAT_EQ(titleSize(), base * static_cast<float>(percent) / 100.f);
    EXPECT_EQ(Settings().textSize_t->text, std::to_string(percent) + " %") << "read back from the save";
  }
}

// Adds the desktop's wish for less motion to the settings fixture, whose own constructor has
// already run by then.
class DesktopWithoutMotion : public SettingsTest {
 protected:
  DesktopWithoutMotion() { settings.desktopReducesMotion = true; }
};

TEST_F(DesktopWithoutMotion, TheDesktopsChoiceHoldsUntilThePlayerMakesOne) {
  EXPECT_TRUE(scene->reducedMotion) << "no choice saved yet: the desktop's";
  OpenSettings();
  EXPECT_EQ(Settings().motion_t->text, "On");
  Click("Canvas/SettingsWindow/Sheet/ReducedMotion");
  EXPECT_FALSE(scene->reducedMotion) << "at once, without a reload";
  EXPECT_EQ(Settings().motion_t->text, "Off");
  // The default of -1 tells a saved 0 from a key that was never written, which matters because an
  // absent key means following the desktop.
  EXPECT_EQ(prefs.GetInt("ReducedMotion", -1), 0);
  EXPECT_FALSE(scene->ReloadRequested());
  Reload();
  EXPECT_FALSE(scene->reducedMotion) << "the player's choice outranks the desktop's";
  // Switching once more shows that the player's choice can also turn reduced motion back on, and
  // that this too is saved.
  Settings().MotionSwitch();
  EXPECT_TRUE(scene->reducedMotion);
  EXPECT_EQ(prefs.GetInt("ReducedMotion", -1), 1);
}

}  // namespace
}  // namespace plk
