// Achievements reached in play: told once each, kept in the order reached, and what an older save had
// already reached told together at its first start.
#include "game/Achievements.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/Text.h"
#include "services/LeaderboardWindow.h"
#include "tests/support/GameFixture.h"
#include "ui/AchievementToast.h"
#include "ui/SettingsHandler.h"

namespace plk {
namespace {

class AchievementsTest : public GameFixture {
 protected:
  void SetUp() override {
    saveFiles = true;
    GameFixture::SetUp();
    book().onUnlocked = [this](std::size_t goal) { told.push_back(Achievements::Goals()[goal].id); };
    book().onUnlockedAtStart = [this](std::size_t count) { toldTogether.push_back(count); };
  }
  Achievements& book() { return *scene->FindObjectOfType<Achievements>(); }
  std::vector<std::string> told;
  std::vector<std::size_t> toldTogether;
};

TEST_F(AchievementsTest, EachIsToldOnceAndKeptInTheOrderReached) {
  // The fixture's first video was reached at its start.
  EXPECT_EQ(prefs.GetString(Achievements::kKey), "first_video");
  Save().stats.taps = 999;
  Frames(2);
  EXPECT_TRUE(told.empty());
  TapVideo();  // the thousandth tap
  Save().stats.bonusesCaught = 1;
  Frames(3);
  EXPECT_EQ(told, (std::vector<std::string>{"taps_1k", "first_bonus"}));
  EXPECT_EQ(prefs.GetString(Achievements::kKey), "first_video,taps_1k,first_bonus");
  // Dropping below again (an import of a smaller channel aside) never takes one back or tells it twice.
  Save().stats.taps = 0;
  Frames(2);
  Save().stats.taps = 5000;
  Frames(2);
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(book().Unlocked(20));
  // Kept through a reload.
  Reload();
  EXPECT_EQ(scene->FindObjectOfType<Achievements>()->UnlockedCount(), 3u);
}

TEST_F(AchievementsTest, WhatAnOlderSaveReachedIsToldTogetherAtItsFirstStart) {
  // A save of before achievements: level 11 and a clip of every category, nothing reached yet.
  Save().level = 11;
  for (int type = 0; type < static_cast<int>(content->categories.size()); ++type)
    Save().AddVideo(Video(type, 0, 0, 0, 2000, "old", false, 0));
  ASSERT_TRUE(Save().Save());
  prefs.DeleteKey(Achievements::kKey);
  for (const char* key : {"stats.highestLevel", "stats.videosPublished", "stats.views"}) prefs.DeleteKey(key);
  ASSERT_TRUE(prefs.Flush());
  Reload();
  Achievements& fresh = *scene->FindObjectOfType<Achievements>();
  // first_video, ten_videos, level_5, level_10, views_1k and every_category.
  EXPECT_EQ(fresh.UnlockedCount(), 6u);
  auto* toast = scene->FindObjectOfType<AchievementToast>();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->Showing());
  EXPECT_EQ(toast->title->text, "6 achievements reached");
}

// A card told while a window is open waits for it to close: it would cover the window's title.
TEST_F(AchievementsTest, ACardWaitsWhileAWindowIsOpen) {
  auto* toast = scene->FindObjectOfType<AchievementToast>();
  auto* settings = scene->FindObjectOfType<SettingsHandler>();
  ASSERT_NE(toast, nullptr);
  ASSERT_NE(settings, nullptr);
  Seconds(5);  // the fixture's own first-video card comes and goes
  ASSERT_FALSE(toast->Showing());
  settings->OpenUI();
  Seconds(0.5);
  toast->Show("achievement_taps_1k", "Achievement", "Busy fingers");
  Seconds(2);
  EXPECT_FALSE(toast->Showing()) << "told only when the window is gone";
  settings->CloseUI();
  Seconds(1);
  ASSERT_TRUE(toast->Showing());
  EXPECT_EQ(toast->title->text, "Busy fingers");
  // Over the feed it shows at once.
  Seconds(5);
  toast->Show("achievement_taps_1k", "Achievement", "Tap legend");
  EXPECT_TRUE(toast->Showing());
}

TEST_F(AchievementsTest, ProgressCountsTowardsTheTarget) {
  const auto& goals = Achievements::Goals();
  struct Case {
    const char* id;
    std::function<void(SaveScript&)> set;
    float value;
    float target;
  };
  const Case cases[] = {
      {"level_15", [](SaveScript& s) { s.level = 9; }, 9, 15},
      {"hour_played", [](SaveScript& s) { s.stats.secondsPlayed = 1830; }, 30, 60},
      {"rate_5", [](SaveScript& s) { s.stats.bestRate = 2.5f; }, 2.5f, 5},
      {"every_category", [](SaveScript&) {}, 1, static_cast<float>(content->categories.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto goal =
        std::find_if(goals.begin(), goals.end(), [&](const auto& g) { return std::string(g.id) == c.id; });
    ASSERT_NE(goal, goals.end());
    c.set(Save());
    EXPECT_FLOAT_EQ(book().Value(*goal), c.value);
    EXPECT_FLOAT_EQ(book().Target(*goal), c.target);
  }
}

TEST_F(AchievementsTest, ThePlayersRowCanShowTheLevelAndTheCount) {
  auto* board = scene->FindObjectOfType<LeaderboardWindow>();
  ASSERT_TRUE(board && board->ownDetail);
  Save().level = 4;
  EXPECT_EQ(board->ownDetail(), "lv 4 · ★ 1");
  prefs.SetInt("language", 1);
  EXPECT_EQ(board->ownDetail(), "poz. 4 · ★ 1");
}

}  // namespace
}  // namespace plk
