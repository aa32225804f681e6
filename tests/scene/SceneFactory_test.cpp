/*
 * Checks what passes from one scene to the next in a reload and that the old scene leaves nothing
 * behind. The tests change the running game, call Reload and compare: either dumps of the state as
 * JSON, the money saved, or counts of live objects, textures, decoders and threads. A dump of the
 * untouched scene serves as the measure of a fresh start. The leak tests go through fifty reloads
 * with one renderer that outlives all the scenes.
 */
#include "scene/SceneFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "game/SaveScript.h"
#include "income/BonusHandler.h"
#include "income/RevenueHandler.h"
#include "income/eCPM.h"
#include "platform/base/FileSystem.h"
#include "platform/core/Animator.h"
#include "platform/core/Text.h"
#include "platform/media/VideoPlayer.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Renderer.h"
#include "shop/DealsContainer.h"
#include "shop/Upgrade.h"
#include "tests/support/GameFixture.h"
#include "ui/tutorial.h"

namespace plk {
namespace {

using nlohmann::json;

// A reload as a change of language makes it, on a channel that keeps its files.
class ReloadTest : public GameFixture {
 protected:
  // Set in the constructor because the test framework calls SetUp after it, so the first scene is
  // already made with this choice.
  ReloadTest() { saveFiles = true; }
  json Dump() { return DumpState(*scene); }
};

TEST_F(ReloadTest, WhatIsSavedSurvivesAndTheRestStartsAfresh) {
  json fresh = Dump();
  std::uint64_t firstScene = scene->Serial();

  // Unsaved: an offer in the inbox, a heated meter, a deal's multiplier, the rate, an open window.
  Seconds(10);
  ASSERT_FALSE(scene->FindObjectOfType<DealsContainer>()->listOfDeals.empty());
  TapVideo(4);
  SaveScript& s = Save();
  s.multiplier = 3;
  s.eCPM = 2.5f;
  Revenue().OpenUI();

  // Saved: every field of the economy and the profile, the video, an upgrade level, the language.
  s.money = 5000;
  Upgrade& row = *s.upgrades.front();
  // Bought before the assignments below, which then fix the values to compare whatever the
  // purchase changed.
  row.Buy();
  s.money = 1234.5f;
  s.clickPower = 7;
  s.clickPowerPerSec = 3;
  s.level = 4;
  s.followers = 321;
  s.currentFollows = 12;
  s.followersToLevelUp = 40;
  s.likeMax = 11;
  s.commentsMax = 22;
  s.sharesMax = 33;
  s.followersMax = 44;
  s.PlayerName = "Ola";
  s.PlayerBio = "bio";
  s.PlayerInstagram = "ola.insta";
  s.PlayerYoutube = "ola.yt";
  s.PlayerAvatar = 2;
  Video& v = *s.videos.front();
  v.Views = 900;
  v.Likes = 80;
  v.Comments = 7;
  v.Shares = 3;
  v.IsFollowed = true;
  v.ViewsUnWithdrawed = 450;
  v.Description = "renamed";
  prefs.SetInt("language", 1);
  // Taken right before the reload with no frame between, so no income is added to the values set
  // above.
  json before = Dump();

  Reload();
  json after = Dump();
  EXPECT_NE(scene->Serial(), firstScene);

  struct Case {
    const char* pointer;
    bool survives;
  };
  // The paths are JSON pointers, in which "~1" stands for a slash: the last one names the key
  // "Canvas/RevenueWindow" under "windows".
  const Case cases[] = {
      {"/SaveScript/money", true},
      {"/SaveScript/clickPower", true},
      {"/SaveScript/clickPowerPerSec", true},
      {"/SaveScript/level", true},
      {"/SaveScript/followers", true},
      {"/SaveScript/currentFollows", true},
      {"/SaveScript/followersToLevelUp", true},
      {"/SaveScript/likeMax", true},
      {"/SaveScript/commentsMax", true},
      {"/SaveScript/sharesMax", true},
      {"/SaveScript/followersMax", true},
      {"/SaveScript/PlayerName", true},
      {"/SaveScript/PlayerBio", true},
      {"/SaveScript/PlayerInstagram", true},
      {"/SaveScript/PlayerYoutube", true},
      {"/SaveScript/PlayerAvatar", true},
      {"/videos/0/Likes", true},
      {"/videos/0/Comments", true},
      {"/videos/0/Shares", true},
      {"/videos/0/Description", true},
      {"/videos/0/IsFollowed", true},
      {"/prefs/language", true},
      {"/SaveScript/multiplier", false},
      {"/SaveScript/eCPM", false},
      {"/eCPM/clicks", false},
      {"/eCPM/isCounting", false},
      {"/windows/Canvas~1RevenueWindow", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    json::json_pointer at(c.pointer);
    ASSERT_TRUE(before.contains(at));
    if (c.survives) {
      // Makes sure the value differs from that of a fresh scene, or its survival would prove
      // nothing. A path the fresh dump lacks is compared as null.
      EXPECT_NE(before[at], fresh.contains(at) ? fresh[at] : json()) << "the case changes nothing";
      EXPECT_EQ(after[at], before[at]);
    } else {
      EXPECT_NE(before[at], fresh[at]) << "the case changes nothing";
      EXPECT_EQ(after[at], fresh[at]);
    }
  }
  // The new scene's first frame already ran one per-second step.
  EXPECT_EQ(after["videos"].size(), before["videos"].size());
  // The step adds clickPowerPerSec, set to 3 above, to both counts: 903 views, of which 453 are
  // not yet withdrawn.
  EXPECT_FLOAT_EQ(after["/videos/0/Views"_json_pointer].get<float>(), 900 + 3);
  EXPECT_FLOAT_EQ(after["/videos/0/ViewsUnWithdrawed"_json_pointer].get<float>(), 450 + 3);
  EXPECT_TRUE(scene->FindObjectOfType<DealsContainer>()->listOfDeals.empty()) << "offers are not saved";
  const Upgrade& newRow = *Save().upgrades.front();
  EXPECT_EQ(newRow.level, 1);
  EXPECT_EQ(newRow.upgradeNameText->text, newRow.upgradeName[1]) << "labels are filled in the new language";
}

TEST_F(ReloadTest, TheSceneAsksAndTheGameSavesFirst) {
  // Unsaved progress of the last seconds goes into the store before the old scene ends.
  Save().money = 77;
  // The request merely raises a flag; the fixture's Reload plays the part of the runner that acts
  // on it.
  scene->RequestReload();
  Frames(1);
  EXPECT_TRUE(scene->ReloadRequested()) << "the scene itself goes on until its runner acts";
  Reload();
  EXPECT_FALSE(scene->ReloadRequested());
  EXPECT_FLOAT_EQ(Save().money, 77);
  EXPECT_FLOAT_EQ(prefs.GetFloat("money"), 77);
}

TEST_F(ReloadTest, AnOpenRewardWindowPaysItsPlainAmountBeforeTheSceneEnds) {
  struct Case {
    const char* name;
    void (*open)(Scene&, float amount);
  };
  const Case cases[] = {
      {"the revenue window",
       [](Scene& s, float amount) { s.ComponentWithTag<RevenueHandler>("Revenue")->UpdateUI(amount); }},
      {"the bonus window",
       [](Scene& s, float amount) {
         s.FindObjectOfType<BonusHandler>()->UpdateUI(amount);
         s.ComponentWithTag<Animator>("bonus_UI")->SetBool("isOpened", true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from a saved 100, since the one before it ends at 140.
    Save().money = 100;
    ASSERT_TRUE(Save().Save());
    c.open(*scene, 40);
    Frames(1);
    Reload();
    EXPECT_FLOAT_EQ(Save().money, 140) << "paid and saved, not lost";
    // Nothing is open by now, so a second reload must leave the 140 alone; 180 would mean the
    // amount was paid again.
    Reload();
    EXPECT_FLOAT_EQ(Save().money, 140) << "paid once";
  }
}

// On Linux this folder holds one entry for each thread of the process, so threads started by
// libraries are counted too.
int Threads() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Everything a scene holds or starts, counted across the process where it can be.
struct Census {
  int objects, components, routineFrames, routines, timers, textures, decoders, threads;
  // Compares field by field, so a new count added to the struct is checked without further code.
  bool operator==(const Census&) const = default;
};

// The test framework finds this by its name and uses it to print both counts by name when they
// differ.
void PrintTo(const Census& c, std::ostream* out) {
  *out << "objects " << c.objects << ", components " << c.components << ", routine frames " << c.routineFrames
       << ", routines " << c.routines << ", timers " << c.timers << ", textures " << c.textures
       << ", decoders " << c.decoders << ", threads " << c.threads;
}

class ReloadLeakTest : public ReloadTest {
 protected:
  ReloadLeakTest() { playClips = true; }

  // Reloads fifty times and checks every count against the one after the first reload.
  void FiftyReloads() {
    // The font library belongs to the whole process, so it is started here unless something has
    // already done so.
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    std::string error;
    Offscreen target;
    ASSERT_TRUE(target.Open(scene->screen.width, scene->screen.height, error)) << error;
    SpriteLibrary sprites;
    ASSERT_TRUE(sprites.LoadFolder(files::Join(PLINKORA_CONTENT_DIR, "../assets/sprites"), error)) << error;
    Renderer renderer(target.Renderer(), scene->screen.width, scene->screen.height, sprites,
                      Renderer::FindSystemFonts());
    // The frames and the drawing come before the counting: they let the new scene start its
    // routines and clips and make its textures. The values must stand in the order of the fields
    // of Census.
    auto census = [&] {
      Frames(5);
      renderer.Draw(*scene);
      return Census{GameObject::LiveCount(),     Component::LiveCount(),
                    Routine::LiveCount(),        scene->RunningRoutines(),
                    scene->PendingTimers(),      renderer.SceneTextures(),
                    VideoPlayer::OpenDecoders(), Threads()};
    };
    // The baseline follows a reload as well, so each count is taken after the same steps: reload,
    // five frames, one drawing.
    Reload();
    Census first = census();
    // Counts of zero would match each other after any number of reloads, so the clip and the
    // textures must be there to begin with.
    ASSERT_GT(first.decoders, 0) << "the panel plays its clip";
    ASSERT_GT(first.textures, 0);
    for (int i = 0; i < 50; ++i) {
      SCOPED_TRACE(i);
      Reload();
      ASSERT_EQ(census(), first);
    }
  }
};

TEST_F(ReloadLeakTest, FiftyReloadsLeaveNothingBehind) {
  FiftyReloads();
}

// A first run keeps the guide and its timers, the privacy window and the avatar grid of the profile
// editor in every scene.
class FirstRunReloadLeakTest : public ReloadLeakTest {
 protected:
  // The base constructors have run by now and SetUp has not, so the first scene already sees these
  // values.
  FirstRunReloadLeakTest() {
    firstRun = true;
    prefs.SetInt("PrivacyPolicy", 1);
    prefs.SetInt("pickedLanguage", 1);
  }
};

TEST_F(FirstRunReloadLeakTest, FiftyReloadsWithTheGuideRunningLeaveNothingBehind) {
  ASSERT_NE(scene->FindObjectOfType<tutorial>(), nullptr);
  FiftyReloads();
  // Looked up again, because the guide found before the reloads went with its scene.
  EXPECT_EQ(scene->FindObjectOfType<tutorial>()->popUpIndex, 1);
}

}  // namespace
}  // namespace plk
