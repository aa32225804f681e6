/*
 * Tests the step-by-step guide twice over: alone, in a bare scene whose prefs and composer the
 * tests set by hand, and in the real game scene, driven by its own buttons. The guide waits for
 * consent, begins step 1 once a language is picked, and then moves one step at a time through
 * ClickButton, through timers or through what it sees in the composer. Progress is read from
 * popUpIndex and from the pop-ups that are both active and open. The didTutorial pref marks the
 * end and keeps the guide away from later starts.
 */
#include "ui/tutorial.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "create/VidChoose.h"
#include "create/VideoHandler.h"
#include "game/SaveScript.h"
#include "platform/base/Log.h"
#include "platform/core/Animator.h"
#include "platform/core/InputField.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

constexpr double kFrame = 1.0 / 60;

// The guide alone: a start window and `count` pop-ups (a null slot where `missing` says), a composer
// whose chosen category it watches, and the consent already given unless a case says otherwise.
struct Guide {
  // `missing` is a zero-based slot, so 2 leaves step 3 without a window; -1 matches no slot. The
  // constructor also begins the scene and runs one frame, so a test starts with the guide already
  // running.
  explicit Guide(int count, int missing = -1, bool consent = true) {
    if (consent) prefs.SetInt("PrivacyPolicy", 1);
    GameObject& composer = scene.CreateObject("Composer");
    vh = &composer.AddComponent<VideoHandler>();
    GameObject& root = scene.CreateObject("Tutorial");
    guide = &root.AddComponent<tutorial>();
    guide->vh = vh;
    GameObject& start = scene.CreateObject("Start", &root);
    start.AddComponent<Animator>();
    start.SetActive(false);
    guide->startTut = &start;
    for (int i = 0; i < count; ++i) {
      popUp pop;
      if (i != missing) {
        GameObject& o = scene.CreateObject("Pop" + std::to_string(i + 1), &root);
        o.AddComponent<Animator>();
        pop.PopUpObject = &o;
        pop.PopUpText = &o.AddComponent<Text>();
        o.SetActive(false);
      }
      pop.PopUpS = {"en " + std::to_string(i + 1), "pl " + std::to_string(i + 1)};
      guide->pops.push_back(pop);
    }
    scene.Begin();
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene.Step(kFrame);
  }
  // Adding 0.5 rounds to the nearest frame: 3.05 s becomes 183 frames, and a quotient a hair under
  // a whole number does not lose a frame.
  void Seconds(double s) { Step(static_cast<int>(s / kFrame + 0.5)); }
  // The pop-ups that are shown and open, by step number.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (std::size_t i = 0; i < guide->pops.size(); ++i) {
      GameObject* o = guide->pops[i].PopUpObject;
      // Active alone is not enough, because a closed pop-up stays active for about half a second
      // until its timer hides it.
      if (o && o->ActiveSelf() && o->GetComponent<Animator>()->GetFloat("isOpened") > 0.5f)
        shown.push_back(static_cast<int>(i + 1));
    }
    return shown;
  }
  float StartOpen() const { return guide->startTut->GetComponent<Animator>()->GetFloat("isOpened"); }

  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
  VideoHandler* vh = nullptr;
  tutorial* guide = nullptr;
};

TEST(TutorialTest, TheStartWindowOpensOnlyAfterConsentAndBeforeTheGuideIsDone) {
  struct Case {
    const char* name;
    int privacy;
    int didTutorial;
    bool opens;
  };
  // The value 1 is consent; 0 and 2 both keep the window shut.
  const Case cases[] = {
      {"no consent", 0, 0, false},
      {"no consent, guide done", 0, 1, false},
      {"consent of another value", 2, 0, false},
      {"consent, guide done", 1, 1, false},
      {"consent, first run", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Guide g(12, -1, false);
    g.prefs.SetInt("PrivacyPolicy", c.privacy);
    g.prefs.SetInt("didTutorial", c.didTutorial);
    g.Step(3);
    EXPECT_EQ(g.guide->startTut->ActiveSelf(), c.opens);
    EXPECT_EQ(g.StartOpen(), c.opens ? 1.f : 0.f);
    // Given later, the consent opens it in the next frame (unless the guide is done).
    g.prefs.SetInt("PrivacyPolicy", 1);
    g.Step();
    EXPECT_EQ(g.StartOpen(), c.didTutorial == 0 ? 1.f : 0.f);
  }
}

TEST(TutorialTest, APickedLanguageStartsStepOneAndHidesTheStartWindow) {
  Guide g(12);
  EXPECT_EQ(g.guide->popUpIndex, 0);
  g.prefs.SetInt("language", 1);
  g.prefs.SetInt("pickedLanguage", 1);
  g.Step();
  EXPECT_EQ(g.guide->popUpIndex, 1);
  EXPECT_FALSE(g.guide->startTut->ActiveSelf());
  EXPECT_EQ(g.Shown(), std::vector<int>{1});
  EXPECT_EQ(g.guide->pops[0].PopUpText->text, "pl 1") << "in the language at the moment it shows";
}

TEST(TutorialTest, OnlyTheNextStepAdvancesAndEveryCallShowsTheCurrentPopUpAlone) {
  Guide g(12);
  g.guide->ClickButton(1);
  // Accepted only when the number is popUpIndex + 1; here 1 + 1 is 2, so 3 changes nothing.
  g.guide->ClickButton(3);
  EXPECT_EQ(g.guide->popUpIndex, 1) << "3 is not the next step";
  EXPECT_EQ(g.Shown(), std::vector<int>{1});
  g.guide->ClickButton(2);
  g.guide->ClickButton(2);
  EXPECT_EQ(g.guide->popUpIndex, 2) << "a repeated call is harmless";
  EXPECT_EQ(g.Shown(), std::vector<int>{2});
  g.Seconds(0.6);
  EXPECT_FALSE(g.guide->pops[0].PopUpObject->ActiveSelf()) << "a closed pop-up leaves the screen";
  EXPECT_EQ(g.prefs.GetInt("didTutorial", 0), 0);
}

TEST(TutorialTest, APopUpShownAgainWithinTheHalfSecondStaysOnScreen) {
  Guide g(12);
  g.guide->ClickButton(1);  // closes 2..12, each with a hiding timer
  g.Seconds(0.2);
  g.guide->ClickButton(2);  // pop-up 2 shows before its timer is due
  // By 0.7 s the timer set at 0 has passed its moment at 0.5; had it hidden pop-up 2 regardless,
  // nothing would be shown now.
  g.Seconds(0.5);
  EXPECT_EQ(g.Shown(), std::vector<int>{2});
}

TEST(TutorialTest, ThePopUpCountDecidesWhetherTheLastTimerEndsTheGuide) {
  struct Case {
    const char* name;
    int pops;
    bool doneByTimer;
  };
  const Case cases[] = {{"eleven pop-ups", 11, true}, {"twelve pop-ups", 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Guide g(c.pops);
    // Steps 1 to 9 are called by hand; in this bare scene the rest follow on timers of about three
    // seconds, and 3.05 s is 183 frames, enough for one step and too short for two.
    for (int step = 1; step <= 9; ++step) g.guide->ClickButton(step);
    g.Step();
    g.Seconds(3.05);
    EXPECT_EQ(g.guide->popUpIndex, 10);
    g.Seconds(3.05);
    EXPECT_EQ(g.guide->popUpIndex, 11);
    g.Seconds(3.05);
    EXPECT_EQ(g.guide->popUpIndex, 12);
    // Step 12 is past the end of eleven pop-ups, so arriving there finishes the guide. With twelve
    // it still has a window to show, and ending takes a call for step 13.
    EXPECT_EQ(g.prefs.GetInt("didTutorial", 0), c.doneByTimer ? 1 : 0);
    EXPECT_EQ(g.Shown(), c.doneByTimer ? std::vector<int>{} : std::vector<int>{12});
    if (!c.doneByTimer) {
      g.guide->ClickButton(13);
      EXPECT_EQ(g.prefs.GetInt("didTutorial", 0), 1);
      EXPECT_TRUE(g.Shown().empty());
    }
    // Held closed for the rest of the run, and gone at the next start.
    g.Step();
    EXPECT_EQ(g.StartOpen(), 0.f);
  }
}

TEST(TutorialTest, ASlotWithoutAWindowStillCountsAsAStep) {
  Guide g(12, /*missing=*/2);
  for (int step = 1; step <= 4; ++step) g.guide->ClickButton(step);
  EXPECT_EQ(g.guide->popUpIndex, 4);
  EXPECT_EQ(g.Shown(), std::vector<int>{4});
  // An old step does not move the guide back; the call just shows the current pop-up again.
  g.guide->ClickButton(3);
  EXPECT_EQ(g.Shown(), std::vector<int>{4});
}

TEST(TutorialTest, ACategoryChosenBeforeStepSixMovesOnAtTheNextFrame) {
  Guide g(12);
  for (int step = 1; step <= 6; ++step) g.guide->ClickButton(step);
  g.Step(2);
  EXPECT_EQ(g.guide->popUpIndex, 6) << "no category yet";
  // Type 0 is a real category, not the mark for none.
  g.vh->choosed_type = 0;
  g.Step();
  EXPECT_EQ(g.guide->popUpIndex, 7);
}

TEST(TutorialTest, ADoneGuideIsRemovedAtTheNextStart) {
  // The scene is put together by hand because the pref has to be set before Begin, and Guide's
  // constructor begins its scene itself.
  Log log;
  PlayerPrefs prefs;
  prefs.SetInt("didTutorial", 1);
  Scene scene(log, prefs);
  scene.CreateObject("Tutorial").AddComponent<tutorial>();
  scene.Begin();
  scene.Step(kFrame);
  scene.Step(kFrame);
  EXPECT_EQ(scene.FindObjectOfType<tutorial>(), nullptr);
}

// The guide in the real scene, on a new channel.
class FirstRunTest : public GameFixture {
 protected:
  // GoogleTest runs SetUp after the constructor, so the flags are in place by the time
  // GameFixture::SetUp runs.
  FirstRunTest() {
    firstRun = true;
    startWithVideo = false;
    saveFiles = true;
  }
  // Looked up at each use: a reload replaces the scene, and once the guide is done the result is
  // null.
  tutorial* Guide() { return scene->FindObjectOfType<tutorial>(); }
};

TEST_F(FirstRunTest, ConsentLanguageAndEveryStepByTheScenesOwnControls) {
  ASSERT_NE(Guide(), nullptr);
  Click("Accept");
  Frames(2);
  EXPECT_EQ(prefs.GetInt("PrivacyPolicy", 0), 1);
  Seconds(0.5);
  Click("Polski");
  ASSERT_TRUE(scene->ReloadRequested());
  // The language button asks for a reload and the test performs it; the new scene's guide then
  // opens at step 1 from the saved prefs.
  Reload();
  EXPECT_EQ(prefs.GetInt("language", 0), 1);
  ASSERT_NE(Guide(), nullptr);
  EXPECT_EQ(Guide()->popUpIndex, 1);
  EXPECT_EQ(Guide()->pops[0].PopUpText->text, content->TextPair("tutorial_1")[1]);
  const char* bar = "Canvas/Hud/BottomPanel/BottomBar/";
  struct Move {
    std::string control;
    int step;
  };
  // The step expected after each press. PublishClip opens the composer but leaves the guide at 5,
  // since step 6 waits for the description.
  const Move moves[] = {{std::string(bar) + "Upgrades", 2},
                        {std::string(bar) + "Deals", 3},
                        {std::string(bar) + "You", 4},
                        {std::string(bar) + "New", 5},
                        {"PublishClip", 5}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.control);
    Click(m.control);
    EXPECT_EQ(Guide()->popUpIndex, m.step);
  }
  Seconds(0.5);
  Click("Description");
  scene->TypeText("hello");
  Frames(2);
  EXPECT_EQ(Guide()->popUpIndex, 6) << "five characters of description";
  Click("Tile");
  EXPECT_EQ(Guide()->popUpIndex, 7) << "a category";
  Click("Canvas/Composer/Sheet/Publish");
  EXPECT_EQ(Guide()->popUpIndex, 8) << "published";
  ASSERT_EQ(Save().videos.size(), 1u);
  Seconds(0.6);
  TapVideo();
  EXPECT_EQ(Guide()->popUpIndex, 9);
  Seconds(0.5);
  // With the half second above this makes 3.6 s, longer than the timers of the bare scene, so a
  // timer here would have moved the guide.
  Seconds(3.1);
  EXPECT_EQ(Guide()->popUpIndex, 9) << "the Withdraw step waits for Withdraw";
  Click("Withdraw");
  EXPECT_EQ(Guide()->popUpIndex, 10);
  Seconds(3.1);
  EXPECT_EQ(Guide()->popUpIndex, 10) << "tapping fast waits for the taps";
  TapVideo(25);
  Frames(1);
  EXPECT_EQ(Guide()->popUpIndex, 11) << "the rate rose";
  Seconds(3.1);
  EXPECT_EQ(Guide()->popUpIndex, 11) << "the settings step waits for the gear";
  Click(std::string(bar) + "You");
  Click("Canvas/Game/YouPage/Settings");
  Frames(1);
  EXPECT_EQ(Guide()->popUpIndex, 12);
  EXPECT_EQ(Guide()->Object().visual.alpha, 0) << "the guide steps aside for the settings window";
  Seconds(0.4);
  Click("Canvas/SettingsWindow/Sheet/Close");
  Seconds(0.5);
  EXPECT_EQ(Guide()->Object().visual.alpha, 1);
  Click("Canvas/Tutorial/Tip12/Card/Done");
  EXPECT_EQ(prefs.GetInt("didTutorial", 0), 1);
  Reload();
  EXPECT_EQ(Guide(), nullptr) << "done for good";
  EXPECT_EQ(Save().videos.size(), 1u);
}

// Choosing a category at step 6 is itself what begins step 7, within the tap, not only the guide's check
// at its next frame.
TEST_F(FirstRunTest, ACategoryChosenAtStepSixBeginsStepSevenAtOnce) {
  prefs.SetInt("PrivacyPolicy", 1);
  prefs.SetInt("pickedLanguage", 1);
  Reload();
  // Starts from 2 because the prefs set above already put the reloaded guide at step 1.
  for (int step = 2; step <= 6; ++step) Guide()->ClickButton(step);
  auto* tile = scene->FindObjectOfType<VidChoose>();
  ASSERT_NE(tile, nullptr);
  // Called directly, with no frame run after it, so the guide's own per-frame check cannot be what
  // moved it.
  tile->Select();
  EXPECT_EQ(Guide()->popUpIndex, 7) << "before any frame";
}

// The description may reach five characters before step 5 (typed, the composer left, come back): step 6
// then begins as soon as step 5 does, where a one-time call would have been spent.
TEST_F(FirstRunTest, ADescriptionWrittenEarlyBeginsStepSixOnceStepFiveComes) {
  prefs.SetInt("PrivacyPolicy", 1);
  prefs.SetInt("pickedLanguage", 1);
  Reload();
  ASSERT_EQ(Guide()->popUpIndex, 1);
  auto& composer = *scene->FindObjectOfType<VideoHandler>();
  composer.VideoIn();
  composer.inptf->SetText("early words");
  Frames(2);
  EXPECT_TRUE(composer.did);
  EXPECT_EQ(Guide()->popUpIndex, 1) << "6 is not the next step";
  for (int step = 2; step <= 5; ++step) Guide()->ClickButton(step);
  Frames(2);
  EXPECT_EQ(Guide()->popUpIndex, 6) << "the description written before still counts";
  // Slot 5 is step 6: the list counts from 0, the steps from 1.
  EXPECT_EQ(Guide()->pops[5].ring->ActiveSelf(), true) << "the ring is on the category strip";
}

}  // namespace
}  // namespace plk
