#include "platform/LocalLeaderboard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class LocalLeaderboardTest : public ::testing::Test {
 protected:
  std::string Path() const { return folder.File("leaderboard.json"); }
  // One channel's whole visit: sign in, report.
  bool Play(const LocalPlayer& player, std::int64_t score) {
    LocalLeaderboard board(Path(), log);
    if (!board.SignIn(player)->Result().ok) return false;
    return board.ReportScore("followers", player, score)->Result().ok;
  }

  Log log;
  TempDir folder{"local-leaderboard"};
};

// The channels of this computer, best first; each keeps its best, its name follows its profile; the
// file carries them from one run to the next.
TEST_F(LocalLeaderboardTest, RanksTheChannelsOfThisComputerAcrossRuns) {
  ASSERT_TRUE(Play({"a", "Ala", 3}, 120));
  ASSERT_TRUE(Play({"b", "Bob", 4}, 900));
  ASSERT_TRUE(Play({"c", "Cyd", 5}, 40));
  ASSERT_TRUE(Play({"a", "Ala Nowa", 6}, 80)) << "a lower count does not lower the best";

  LocalLeaderboard board(Path(), log);
  ASSERT_TRUE(board.SignIn({"c", "Cyd", 5})->Result().ok);
  ASSERT_TRUE(board.ReportScore("other", {"c", "Cyd", 5}, 5000)->Result().ok) << "boards stay apart";
  auto topCall = board.LoadTop("followers", 2);
  const GameServicesResult& top = topCall->Result();
  ASSERT_TRUE(top.ok) << top.error;
  ASSERT_EQ(top.page.top.size(), 2u);
  EXPECT_EQ(top.page.top[0].name, "Bob");
  EXPECT_EQ(top.page.top[0].rank, 1);
  EXPECT_EQ(top.page.top[1].name, "Ala Nowa");
  EXPECT_EQ(top.page.top[1].avatar, 6);
  EXPECT_EQ(top.page.top[1].score, 120);
  EXPECT_EQ(top.page.playerRank, 3) << "the player's place below the rows asked for";
  EXPECT_EQ(top.page.playerScore, 40);
}

TEST_F(LocalLeaderboardTest, SignedOutReportsNothing) {
  LocalLeaderboard board(Path(), log);
  EXPECT_FALSE(board.IsSignedIn());
  EXPECT_FALSE(board.ReportScore("followers", {"a", "Ala", 0}, 5)->Result().ok);
  EXPECT_FALSE(board.SignIn({"", "nobody", 0})->Result().ok) << "a player needs an identity";
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

// A damaged file is kept aside, with a warning, and a new board begins; nothing of it is overwritten.
TEST_F(LocalLeaderboardTest, ADamagedFileIsKeptAsideAndANewBoardBegins) {
  const std::string damaged[] = {
      "{\"entries\": [{\"board\": \"followers\", \"player\": \"a\"",  // cut short
      "{\"entries\": [{\"board\": 1, \"player\": \"a\", \"name\": \"x\", \"avatar\": 0, \"score\": 1}]}",
      "[1, 2, 3]",
      "{\"entries\": [{\"board\": \"followers\", \"player\": \"a\", \"name\": \"x\", \"avatar\": 0, "
      "\"score\": 1.5}]}",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    std::filesystem::remove_all(folder.path);
    std::filesystem::create_directories(folder.path);
    std::ofstream(Path()) << text;
    log.Clear();
    ASSERT_TRUE(Play({"b", "Bob", 1}, 7));
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
      if (entry.path().filename().string().starts_with("leaderboard.json.bad")) aside = entry.path();
    ASSERT_FALSE(aside.empty()) << "the damaged file is kept";
    EXPECT_EQ(ReadAll(aside), text);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().text.find(aside), std::string::npos) << "the warning names where it went";
    LocalLeaderboard board(Path(), log);
    ASSERT_TRUE(board.SignIn({"b", "Bob", 1})->Result().ok);
    auto topCall = board.LoadTop("followers", 10);
    const GameServicesResult& top = topCall->Result();
    ASSERT_EQ(top.page.top.size(), 1u);
    EXPECT_EQ(top.page.top[0].score, 7);
  }
}

// A file that exists but cannot be read is never replaced: every request fails and says why.
TEST_F(LocalLeaderboardTest, AnUnreadableFileIsLeftAloneAndRequestsFail) {
  if (::geteuid() == 0) {
    // root reads any file: a folder in the file's place stands for what cannot be read.
    std::filesystem::create_directories(Path());
  } else {
    std::ofstream(Path()) << "{\"entries\": []}";
    ::chmod(Path().c_str(), 0);
  }
  LocalLeaderboard board(Path(), log);
  auto signInCall = board.SignIn({"a", "Ala", 0});
  const GameServicesResult& signIn = signInCall->Result();
  EXPECT_FALSE(signIn.ok);
  EXPECT_NE(signIn.error.find("leaderboard.json"), std::string::npos) << signIn.error;
  EXPECT_FALSE(board.LoadTop("followers", 10)->Result().ok);
  EXPECT_FALSE(board.IsSignedIn());
  ::chmod(Path().c_str(), 0644);
}

}  // namespace
}  // namespace plk
