#include "tools/BalanceSimulator.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace plk::balance {
namespace {

TEST(BalanceWalls, StretchesLongerThanAnHourBetweenAffordableMoments) {
  struct Case {
    const char* name;
    std::vector<Affordable> moments;
    double end;
    std::vector<Wall> walls;
  };
  const Case cases[] = {
      {"nothing ever", {}, 5, {{0, 5, ""}}},
      {"short gaps only", {{0.5, "a"}, {1.4, "b"}, {2.3, "c"}}, 3, {}},
      {"exactly an hour is no wall", {{1, "a"}, {2, "b"}}, 3, {}},
      {"one long gap", {{0.2, "a"}, {3.7, "b"}}, 4, {{0.2, 3.7, "b"}}},
      {"a long tail", {{0.2, "a"}}, 2, {{0.2, 2, ""}}},
      {"moments at one time count once", {{0.5, "a"}, {0.5, "b"}, {2, "c"}}, 2.5, {{0.5, 2, "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Wall> walls = FindWalls(c.moments, c.end);
    ASSERT_EQ(walls.size(), c.walls.size());
    for (std::size_t i = 0; i < walls.size(); ++i) {
      EXPECT_DOUBLE_EQ(walls[i].fromHours, c.walls[i].fromHours);
      EXPECT_DOUBLE_EQ(walls[i].toHours, c.walls[i].toHours);
      EXPECT_EQ(walls[i].next, c.walls[i].next);
    }
  }
}

TEST(BalanceWalls, TheTimeAwayIsWhatNoSessionCovers) {
  // Sessions at 0-1 h and 6-7 h; a wall from 0.5 h to 6.5 h has 5 hours away.
  std::vector<Wall> walls = {{0.5, 6.5, "x"}, {7, 9, ""}};
  MarkAway(walls, {{0, 3600}, {6 * 3600, 3600}});
  EXPECT_DOUBLE_EQ(walls[0].awayHours, 5);
  EXPECT_DOUBLE_EQ(walls[1].awayHours, 2);
}

TEST(BalanceSessions, SpreadOverTheDayAndCutAtTheEnd) {
  Plan tapper;
  tapper.strategy = Strategy::tapper;
  tapper.sessionsPerDay = 4;
  tapper.sessionMinutes = 10;
  tapper.hours = 12.05;  // the third session has 3 minutes left
  std::vector<Session> s = Sessions(tapper);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_DOUBLE_EQ(s[1].start, 6 * 3600);
  EXPECT_EQ(s[0].frames, 600);
  EXPECT_EQ(s[2].frames, 180);

  Plan idle;
  idle.hours = 2;
  s = Sessions(idle);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].frames, 7200);
}

// Two sessions of a greedy player with half an hour away between them.
Plan ShortPlan(const std::string& scripts) {
  Plan plan;
  plan.strategy = Strategy::greedy;
  plan.hours = 0.6;
  plan.sessionsPerDay = 48;
  plan.sessionMinutes = 4;
  plan.contentDir = PLINKORA_CONTENT_DIR;
  plan.scriptDir = scripts;
  return plan;
}

TEST(BalanceSimulation, IsDeterministicAndEqualsTheGamesOwnRunOfItsScripts) {
  TempDir scripts("plk-balance");
  Plan plan = ShortPlan(scripts.path.string());
  std::string error;
  auto first = Simulate(plan, error);
  ASSERT_TRUE(first) << error;
  ASSERT_EQ(first->sessions, 2);
  // The greedy player got somewhere: levels, a purchase, a second video.
  const nlohmann::json& save = first->state["SaveScript"];
  EXPECT_GT(save["level"].get<int>(), 1);
  EXPECT_GT(first->samples.back().purchases, 0);
  // The second start found the first session's last time stamp (08:03, a minute before it quit) and
  // credited the half hour away through the offline window.
  EXPECT_NE(first->state["texts"]["Canvas/OfflineWindow/Sheet/Since"].get<std::string>().find("8:03:00"),
            std::string::npos);

  auto again = Simulate(plan, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(EconomyOf(again->state), EconomyOf(first->state))
      << nlohmann::json::diff(EconomyOf(first->state), EconomyOf(again->state)).dump();
  EXPECT_EQ(again->state["log"], first->state["log"]);
  ASSERT_EQ(again->samples.size(), first->samples.size());
  for (std::size_t i = 0; i < first->samples.size(); ++i)
    EXPECT_EQ(again->samples[i].money, first->samples[i].money);

  // The same inputs through the game's own loop and input scripts, the clips decoded: the same game.
  Plan withPictures = plan;
  withPictures.pictures = true;
  auto replayed = Replay(withPictures, error);
  ASSERT_TRUE(replayed) << error;
  EXPECT_EQ(EconomyOf(*replayed), EconomyOf(first->state))
      << nlohmann::json::diff(EconomyOf(first->state), EconomyOf(*replayed)).dump();

  Plan otherSeed = plan;
  otherSeed.seed = 2;
  otherSeed.scriptDir.clear();
  auto other = Simulate(otherSeed, error);
  ASSERT_TRUE(other) << error;
  EXPECT_NE(other->state["prefs"], first->state["prefs"]);
}

}  // namespace
}  // namespace plk::balance
