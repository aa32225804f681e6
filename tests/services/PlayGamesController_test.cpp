#include "services/PlayGamesController.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "services/LeaderboardWindow.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class LeaderboardTest : public GameFixture {
 protected:
  PlayGamesController& Games() { return *scene->FindObjectOfType<PlayGamesController>(); }
  LeaderboardWindow& Board() { return *scene->FindObjectOfType<LeaderboardWindow>(); }
  bool BoardOpen() { return Board().anim->GetBool("isOpened"); }
  void TapLeaderboardButton() { Click("LevelTap"); }
  GameServicesRecorder& games = services.games;
};

// The start signs in and posts the followers, rounded to the nearest whole number, halves to even.
TEST_F(LeaderboardTest, ASignInPostsTheFollowersRoundedHalfToEven) {
  ASSERT_EQ(games.signIns, 1) << "signed in at the start";
  ASSERT_EQ(games.reported, std::vector<std::int64_t>{0});
  EXPECT_EQ(games.lastBoard, "followers");
  EXPECT_EQ(log.Count("rekord dodatny"), 1);
  struct Case {
    float followers;
    std::int64_t score;
  };
  // 2.5 and 3.5 lie exactly between two whole numbers and go to the even 2 and 4, while 10.4
  // simply goes to the nearest. Each expected score differs from the one before it, so a post that
  // failed to happen would show.
  const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {10.4f, 10}, {0.5f, 0}, {1.5f, 2}, {7, 7}, {1500.5f, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.followers);
    Save().followers = c.followers;
    // A sign-in posts any count, even 2, unlike the button, which has a lower limit.
    Games().AuthenticateUser();
    Frames(1);
    EXPECT_EQ(games.reported.back(), c.score);
  }
  EXPECT_EQ(games.signIns, 1 + static_cast<int>(std::size(cases)));
}

// Through the button a count of 10 or less posts nothing, yet the board shows; above 10 it posts first.
TEST_F(LeaderboardTest, TheButtonPostsOnlyAboveTenAndAlwaysShowsTheBoard) {
  struct Case {
    float followers;
    std::vector<std::int64_t> posted;
  };
  // 10 is not above the limit, but 10.4 is and then posts 10: the limit is compared with the
  // unrounded count.
  const Case cases[] = {{10, {}}, {10.4f, {10}}, {0, {}}, {12.5f, {12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.followers);
    Board().CloseUI();
    Seconds(0.5);  // its closing animation, which takes the taps meanwhile
    // Drops the score posted by the start or by the last case, so the whole list can be compared
    // for this tap alone.
    games.reported.clear();
    log.Clear();
    Save().followers = c.followers;
    TapLeaderboardButton();
    EXPECT_EQ(games.reported, c.posted);
    EXPECT_EQ(log.Count("showing leaderboard"), 1);
    EXPECT_TRUE(BoardOpen());
  }
}

TEST_F(LeaderboardTest, AFailedReportIsLoggedAndTheBoardStillShows) {
  games.reportSucceeds = false;
  // Above ten, so that a report is attempted at all; a smaller count would never reach the
  // failure.
  Save().followers = 50;
  TapLeaderboardButton();
  EXPECT_EQ(log.Count("rekord nie dodany"), 1);
  EXPECT_TRUE(BoardOpen());
}

// Signed out, a tap only starts a sign-in; once that succeeded, the next tap shows the board.
class SignedOutTest : public LeaderboardTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which starts the game and with it the first sign-in.
    services.games.signInSucceeds = false;
    LeaderboardTest::SetUp();
  }
};

TEST_F(SignedOutTest, ATapOnlySignsInAndTheNextShowsTheBoard) {
  // The recorder counts attempts, so the failed one of the start is included.
  ASSERT_EQ(games.signIns, 1);
  EXPECT_TRUE(games.reported.empty());
  Save().followers = 42;
  TapLeaderboardButton();
  EXPECT_EQ(log.Count("slogging user"), 1);
  EXPECT_EQ(games.signIns, 2);
  EXPECT_TRUE(games.reported.empty());
  EXPECT_FALSE(BoardOpen());
  EXPECT_EQ(games.loads, 0);

  games.signInSucceeds = true;
  TapLeaderboardButton();
  EXPECT_EQ(log.Count("slogging user"), 2);
  EXPECT_EQ(games.reported, std::vector<std::int64_t>{42}) << "a successful sign-in posts";
  EXPECT_FALSE(BoardOpen()) << "the tap that signs in does not show the board";
  TapLeaderboardButton();
  EXPECT_EQ(log.Count("showing leaderboard"), 1);
  EXPECT_TRUE(BoardOpen());
}

// The window: rank, picture, name and followers per row, the player's own row highlighted, or shown
// under the list when it is below it; a failed load says so.
TEST_F(LeaderboardTest, TheWindowListsTheRowsAndHighlightsThePlayersOwn) {
  Save().PlayerName = "ala";
  auto rows = [](int count) {
    LeaderboardPage page;
    for (int i = 1; i <= count; ++i)
      page.top.push_back({i, "p" + std::to_string(i), "name" + std::to_string(i), i, 1000 - i * 10});
    return page;
  };
  LeaderboardWindow& board = Board();
  games.page = rows(12);
  games.page.playerRank = 3;
  games.page.playerScore = 970;
  TapLeaderboardButton();
  ASSERT_EQ(board.rows.size(), 10u);
  EXPECT_EQ(board.Shown().top.size(), 10u) << "as many rows as the window holds";
  // Avatar n is the picture avatar_<n + 1>.
  const char* pictures[] = {"avatar_02", "avatar_03", "avatar_04", "avatar_05", "avatar_06",
                            "avatar_07", "avatar_08", "avatar_09", "avatar_10", "avatar_11"};
  for (std::size_t i = 0; i < board.rows.size(); ++i) {
    SCOPED_TRACE(i);
    const LeaderboardWindow::Row& row = board.rows[i];
    EXPECT_TRUE(row.object->ActiveSelf());
    EXPECT_EQ(row.rank->text, std::to_string(i + 1));
    EXPECT_EQ(row.name->text, "name" + std::to_string(i + 1));
    EXPECT_EQ(row.avatar->sprite, pictures[i]);
    EXPECT_EQ(row.score->text, std::to_string(1000 - (i + 1) * 10));
    EXPECT_EQ(row.background->color, i == 2 ? board.ownColor : board.rowColor);
  }
  EXPECT_FALSE(board.own.object->ActiveSelf());

  board.CloseUI();
  Seconds(0.5);
  games.page = rows(4);
  games.page.playerRank = 15;
  games.page.playerScore = 3;
  TapLeaderboardButton();
  EXPECT_TRUE(board.rows[3].object->ActiveSelf());
  EXPECT_FALSE(board.rows[4].object->ActiveSelf());
  for (const auto& row : board.rows) EXPECT_EQ(row.background->color, board.rowColor);
  ASSERT_TRUE(board.own.object->ActiveSelf());
  EXPECT_EQ(board.own.rank->text, "15");
  EXPECT_EQ(board.own.name->text, "ala");
  EXPECT_EQ(board.own.score->text, "3");
  EXPECT_EQ(board.status_text->text, "");

  board.CloseUI();
  Seconds(0.5);
  games.loadSucceeds = false;
  TapLeaderboardButton();
  EXPECT_EQ(board.status_text->text, content->TextPair("leaderboard_failed")[0]);
  EXPECT_FALSE(board.rows[0].object->ActiveSelf()) << "nothing of the last board stays";
}

// The channel keeps one identity on the leaderboard from run to run.
TEST_F(LeaderboardTest, TheChannelKeepsItsIdentityAcrossReloads) {
  // A copy, because the next sign-in overwrites the recorder's last player.
  const std::string id = games.lastPlayer.id;
  EXPECT_EQ(id.size(), 16u);
  Reload();
  Games().AuthenticateUser();
  Frames(1);
  EXPECT_EQ(games.lastPlayer.id, id);
}

}  // namespace
}  // namespace plk
