/*
 * Checks a button that opens and closes a pop-up and fills in its captions. The fixture builds
 * button, window and labels by hand and runs one frame; the tests then call the click methods
 * directly and compare the button's own flag with the window's animator parameter and the labels
 * with the stored language.
 */
#include "ui/InfoButton.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {
namespace {

// An info button with its pop-up window and two captions.
class InfoButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& popUp = scene.CreateObject("Info");
    window = &popUp.AddComponent<Animator>();
    window->windowStyle = Animator::WindowStyle::ScaleIn;
    button = &scene.CreateObject("InfoButton").AddComponent<InfoButton>();
    button->info = &popUp;
    for (const char* name : {"Heading", "Body"}) {
      Text& label = scene.CreateObject(name, &popUp).AddComponent<Text>();
      // The caption's index is the stored language: 0 picks the "en" text, 1 the "pl" one.
      button->t.push_back({&label, {std::string("en ") + name, std::string("pl ") + name}});
    }
    // An entry with no label, which localizing has to step over without touching the others.
    button->t.push_back({nullptr, {"no label", "brak"}});
    scene.Begin();
    scene.Step(1.0 / 60);
  }
  void ExpectOpen(bool open) {
    EXPECT_EQ(button->isOpened, open);
    EXPECT_EQ(window->GetFloat("isOpened"), open ? 1.f : 0.f);
    EXPECT_FALSE(window->GetBool("isOpened")) << "the pop-up runs on the float parameter";
  }

  // The scene is built from log and prefs, so both are declared before it; members are destroyed
  // in reverse order, and the scene goes first.
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 1};
  Animator* window = nullptr;
  InfoButton* button = nullptr;
};

TEST_F(InfoButtonTest, ButtonTogglesAndCloseAlwaysCloses) {
  struct Case {
    const char* name;
    void (InfoButton::*call)();
    bool open;
  };
  // The steps share one button, so each starts from the state the step before it left.
  const Case steps[] = {
      {"close while closed", &InfoButton::CloseInfo, false},
      {"open", &InfoButton::ClickInfo, true},
      {"toggle closed", &InfoButton::ClickInfo, false},
      {"open again", &InfoButton::ClickInfo, true},
      {"close", &InfoButton::CloseInfo, false},
      {"close again", &InfoButton::CloseInfo, false},
  };
  ExpectOpen(false);
  InfoButton& pressed = *button;
  for (const Case& c : steps) {
    SCOPED_TRACE(c.name);
    (pressed.*c.call)();
    ExpectOpen(c.open);
  }
}

TEST_F(InfoButtonTest, CaptionsAreLocalizedOnEveryOpening) {
  for (int language : {1, 0}) {
    SCOPED_TRACE(language);
    prefs.SetInt("language", language);
    button->ClickInfo();
    for (const mText& entry : button->t) {
      if (entry.text) {
        EXPECT_EQ(entry.text->text, entry.language_text[language]);
      }
    }
    // The language changes before the closing click, so a close that localized again would put the
    // other language's text into the label.
    prefs.SetInt("language", 1 - language);
    button->ClickInfo();  // closing leaves the captions as they were
    EXPECT_EQ(button->t[0].text->text, button->t[0].language_text[language]);
  }
}

TEST_F(InfoButtonTest, WithoutAPopUpOnlyTheStateChanges) {
  button->info = nullptr;
  button->ClickInfo();
  EXPECT_TRUE(button->isOpened);
  EXPECT_EQ(button->t[1].text->text, "en Body");
  button->CloseInfo();
  EXPECT_FALSE(button->isOpened);
  // The window still exists but the button no longer points to it, so its parameter keeps the
  // closed value.
  EXPECT_EQ(window->GetFloat("isOpened"), 0.f);
}

}  // namespace
}  // namespace plk
