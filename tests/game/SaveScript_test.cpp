/*
 * Drives the save and progress object through the game fixture and checks levelling, label text,
 * the eased progress bar, money, sums over video panels and the stored player name. Tests get the
 * object from Save(), write its fields directly, then either run whole frames with Frames or call
 * one method alone, which shows which effects belong to the frame and which to the method. Panels
 * hold pointers to video records kept by the save object, so the like and view totals depend on
 * both the records and the scene's panels.
 */
#include "game/SaveScript.h"

#include <gtest/gtest.h>

#include <functional>

#include "feed/VideoObject.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class SaveScriptTest : public GameFixture {};

TEST_F(SaveScriptTest, StartsWithTheLoadDefaults) {
  SaveScript& s = Save();
  EXPECT_EQ(s.level, 1);
  EXPECT_FLOAT_EQ(s.followersToLevelUp, 10);
  EXPECT_FLOAT_EQ(s.likeMax, 10);
  EXPECT_FLOAT_EQ(s.commentsMax, 50);
  EXPECT_FLOAT_EQ(s.sharesMax, 200);
  EXPECT_FLOAT_EQ(s.followersMax, 300);
  EXPECT_FLOAT_EQ(s.eCPM, 0.5f);
  EXPECT_FLOAT_EQ(s.multiplier, 1);
}

// The fields are set before the frame runs, since the labels are refreshed during it. Formats
// differ by label: money 25 keeps one decimal and a dollar sign, while click power 12345 is
// shortened to 12.3K.
TEST_F(SaveScriptTest, StatusTextsEveryFrame) {
  SaveScript& s = Save();
  s.money = 25;
  s.level = 7;
  s.clickPower = 12345;
  s.clickPowerPerSec = 3;
  Frames(1);
  EXPECT_EQ(s.moneyText->text, "$25.0");
  EXPECT_EQ(s.levelText->text, "7");
  EXPECT_EQ(s.CPMText->text, "$0.5");
  EXPECT_EQ(s.clickPowerText->text, "12.3K");
  EXPECT_EQ(s.secPowerText->text, "3");
}

// The 0.9 followers above the requirement of 10 are lost rather than carried over. The requirement
// doubles, while the four maxima grow by a quarter, for example 50 to 62.5.
TEST_F(SaveScriptTest, LevelUpDoublesTheRequirementAndDropsTheSurplus) {
  SaveScript& s = Save();
  s.currentFollows = 10.9f;
  Frames(1);
  EXPECT_EQ(s.level, 2);
  EXPECT_FLOAT_EQ(s.followersToLevelUp, 20);
  EXPECT_FLOAT_EQ(s.currentFollows, 0);
  EXPECT_FLOAT_EQ(s.likeMax, 12.5f);
  EXPECT_FLOAT_EQ(s.commentsMax, 62.5f);
  EXPECT_FLOAT_EQ(s.sharesMax, 250);
  EXPECT_FLOAT_EQ(s.followersMax, 375);
  EXPECT_TRUE(s.changeProgress);
  auto* confetti = scene->FindWithTag("ParticleSystemLevel")->GetComponent<ParticleSystem>();
  EXPECT_TRUE(confetti->IsPlaying());
}

// The label shows requirement minus follows: 10 - 10 gives 0 in the frame that levels up, and 20 -
// 0 gives 20 in the next.
TEST_F(SaveScriptTest, MissingFollowersLabelLagsOneFrameBehindALevelUp) {
  SaveScript& s = Save();
  s.currentFollows = 10;  // exactly the requirement
  Frames(1);
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(s.levelUPfollowers->text, "0");  // written before the test
  Frames(1);
  EXPECT_EQ(s.levelUPfollowers->text, "20");
}

TEST_F(SaveScriptTest, AtMostOneLevelPerFrameAndThresholdsMultiplyStepByStep) {
  SaveScript& s = Save();
  const float want[][5] = {{20, 12.5f, 62.5f, 250, 375},
                           {40, 15.625f, 78.125f, 312.5f, 468.75f},
                           {80, 19.53125f, 97.65625f, 390.625f, 585.9375f}};
  // Follows are refilled on each pass because a level-up clears them. The maxima are compared
  // exactly: each step of 1.25 here fits a float without rounding, as in 12.5 to 15.625.
  for (const auto& row : want) {
    s.currentFollows = 1e6f;
    Frames(1);
    EXPECT_FLOAT_EQ(s.followersToLevelUp, row[0]);
    EXPECT_EQ(s.likeMax, row[1]);
    EXPECT_EQ(s.commentsMax, row[2]);
    EXPECT_EQ(s.sharesMax, row[3]);
    EXPECT_EQ(s.followersMax, row[4]);
  }
  EXPECT_EQ(s.level, 4);
}

// Called directly, LevelStatus does not check the requirement: 3 follows of 10 still raise the
// level. Clearing the follows, marking the bar and starting the confetti happen only on the
// frame's path.
TEST_F(SaveScriptTest, LevelStatusStepsWithoutEffects) {
  SaveScript& s = Save();
  s.currentFollows = 3;
  s.changeProgress = false;
  s.LevelStatus();
  EXPECT_EQ(s.level, 2);
  EXPECT_FLOAT_EQ(s.followersToLevelUp, 20);
  EXPECT_FLOAT_EQ(s.currentFollows, 3);
  EXPECT_FALSE(s.changeProgress);
  EXPECT_FALSE(scene->FindWithTag("ParticleSystemLevel")->GetComponent<ParticleSystem>()->IsPlaying());
}

TEST_F(SaveScriptTest, ProgressBarClosesATenthOfTheGapEachFrame) {
  SaveScript& s = Save();
  s.progressBar->transform.localScale = {0, 1, 1};
  s.currentFollows = 5;
  s.changeProgress = true;
  // The target is 5 / 10 = 0.5, and each call adds a tenth of what is left: 0 + 0.05, then 0.05 +
  // 0.045 = 0.095, then 0.095 + 0.0405 = 0.1355.
  const float want[] = {0.05f, 0.095f, 0.1355f};
  for (float w : want) {
    s.ProgressBarUpdate();
    EXPECT_FLOAT_EQ(s.progressBar->transform.localScale.x, w);
  }
  // Many more steps let the easing settle, to show that rounding never carries the bar past its
  // target.
  for (int i = 0; i < 500; ++i) s.ProgressBarUpdate();
  EXPECT_LE(s.progressBar->transform.localScale.x, 0.5f);
  EXPECT_EQ(s.progressBar->transform.localScale.z, 0);
}

TEST_F(SaveScriptTest, ProgressBarStopsWhenItWouldPassItsTarget) {
  SaveScript& s = Save();
  s.currentFollows = 0;
  s.progressBar->transform.localScale = {0.001f, 1, 1};
  s.changeProgress = true;
  s.ProgressBarUpdate();  // shrinking towards 0: 0.0009 is not below 0, so it keeps easing
  EXPECT_TRUE(s.changeProgress);
  s.changeProgress = false;
  s.progressBar->transform.localScale = {0.25f, 1, 1};
  s.ProgressBarUpdate();
  EXPECT_FLOAT_EQ(s.progressBar->transform.localScale.x, 0.25f) << "no easing unless marked";
}

TEST_F(SaveScriptTest, AddMoneyPaysAndBurstsUnderThePointer) {
  SaveScript& s = Save();
  s.money = 25;
  scene->PointerMove({300, 400});
  Frames(1);
  s.AddMoney(10);
  EXPECT_FLOAT_EQ(s.money, 35);
  GameObject* burst = scene->FindWithTag("ParticleSystem");
  EXPECT_TRUE(burst->GetComponent<ParticleSystem>()->IsPlaying());
  Vec3 at = burst->WorldPosition();
  // Pointer coordinates become world ones with the origin at (540, 960) and y pointing up, so
  // (300, 400) lands at (-240, 560).
  EXPECT_FLOAT_EQ(at.x, 300 - 540);
  EXPECT_FLOAT_EQ(at.y, 960 - 400);
}

TEST_F(SaveScriptTest, CountAllVideoLikesFloorsTheSumOverPanels) {
  SaveScript& s = Save();
  Panel().v->Likes = 2.6f;
  GameObject& second = scene->CreateObject("Second");
  VideoObject& other = second.AddComponent<VideoObject>();
  Video& record = s.AddVideo(Video(0, 3.7f, 0, 0, 0, "", false, 0));
  other.v = &record;
  // The floor is applied once to the total: 2.6 + 3.7 = 6.3 gives 6, whereas flooring each panel
  // first would give 5.
  EXPECT_FLOAT_EQ(s.CountAllVideoLikes(), 6);
  s.UpdateFollowsAndLikes();  // no labels bound in this scene: must not crash
  scene->DestroyImmediate(Panel().Object());
  scene->DestroyImmediate(second);
  EXPECT_FLOAT_EQ(s.CountAllVideoLikes(), 0);
}

// The salary's sum is kept between frames; every way the views on active panels can change must show in
// the next one.
TEST_F(SaveScriptTest, TheSumOfViewsFollowsEveryChangeOfTheViewsOnActivePanels) {
  SaveScript& s = Save();
  GameObject& holder = scene->CreateObject("Holder");
  VideoObject* second = &holder.CreateChild("Second").AddComponent<VideoObject>();
  // The reference is used again after the next AddVideo, so adding a video must leave earlier
  // records where they are.
  Video& secondRecord = s.AddVideo(Video(0, 0, 0, 0, 0, "", false, 3));
  Video& spare = s.AddVideo(Video(0, 0, 0, 0, 0, "", false, 40));
  second->v = &secondRecord;
  // Adds up the views afresh from the panels found in the scene, as an independent answer to
  // compare with the kept sum.
  auto recount = [&] {
    float sum = 0;
    for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>())
      if (panel->v) sum += panel->v->ViewsUnWithdrawed.Get();
    return sum;
  };
  // The changes build on each other, so their order matters. After the panel is removed, second
  // points to a destroyed object until the next entry assigns a new one; nothing between them may
  // use it.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"views added", [&] { Panel().v->ViewsUnWithdrawed += 2; }},
      {"views set", [&] { second->v->ViewsUnWithdrawed = 7; }},
      {"a whole record copied over", [&] { secondRecord = Video(0, 0, 0, 0, 0, "", false, 11); }},
      {"a panel shown another video", [&] { second->v = &spare; }},
      {"a panel switched off", [&] { second->Object().SetActive(false); }},
      {"and on again", [&] { second->Object().SetActive(true); }},
      {"its parent switched off", [&] { holder.SetActive(false); }},
      {"and on again", [&] { holder.SetActive(true); }},
      {"a panel removed", [&] { scene->DestroyImmediate(second->Object()); }},
      {"a panel added",
       [&] {
         second = &holder.CreateChild("Third").AddComponent<VideoObject>();
         second->v = &spare;
       }},
      {"a withdrawal", [&] { s.WithdrawMoney(1); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // Without this call the sum could be computed for the first time after the change, and a stale
    // kept value would go unnoticed.
    s.SumOfViews();  // what the frame before saw
    change();
    EXPECT_FLOAT_EQ(s.SumOfViews(), recount());
  }
  EXPECT_FLOAT_EQ(s.SumOfViews(), 0);
}

TEST_F(SaveScriptTest, IncreaseExpAndChangeProgress) {
  SaveScript& s = Save();
  s.changeProgress = false;
  s.IncreaseExp();
  s.ChangeProgress();
  EXPECT_FLOAT_EQ(s.currentFollows, 1);
  EXPECT_TRUE(s.changeProgress);
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// The flag is set in the constructor because gtest runs it before SetUp.
class DefaultPlayerName : public GameFixture {
 protected:
  DefaultPlayerName() { saveFiles = true; }
};

TEST_F(DefaultPlayerName, ANewChannelGetsAGeneratedNameThatIsSavedAndAChosenOneIsKept) {
  const std::string name = Save().PlayerName;
  // Seven letters of "creator" plus four digits make 11 characters.
  ASSERT_EQ(name.size(), 11u) << name;
  EXPECT_EQ(name.substr(0, 7), "creator");
  EXPECT_EQ(name.find_first_not_of("0123456789", 7), std::string::npos) << name;
  Frames(2);
  // The @ is added only for display; the stored name checked below has none.
  EXPECT_EQ(Panel().Username->text, "@" + name) << "the video shows it";
  Save().Save();
  EXPECT_EQ(prefs.GetString("PlayerName", ""), name) << "stored like any name";
  // A chosen name must survive the reload instead of being replaced by a newly generated one.
  Save().PlayerName = "ala";
  Save().Save();
  Reload();
  EXPECT_EQ(Save().PlayerName, "ala");
}

}  // namespace
}  // namespace plk
