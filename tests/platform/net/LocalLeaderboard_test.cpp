#include "platform/net/LocalLeaderboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/base/Log.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A board file of `count` entries on one board, as the game writes them.
std::string BoardOf(int count, const std::string& board = "followers") {
  std::string text = "{\"entries\": [";
  for (int i = 1; i <= count; ++i)
    text += std::string(i > 1 ? "," : "") + "{\"board\": \"" + board + "\", \"player\": \"p" +
            std::to_string(i) + "\", \"name\": \"n\", \"avatar\": 0, \"score\": " + std::to_string(i) + "}";
  return text + "]}";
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

  std::vector<LeaderboardRow> Top(const LocalPlayer& player, int count = GameServices::kMostRows) {
    LocalLeaderboard board(Path(), log);
    EXPECT_TRUE(board.SignIn(player)->Result().ok);
    auto call = board.LoadTop("followers", count);
    return call->Result().page.top;
  }
  std::vector<std::string> Aside() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
      if (entry.path().filename().string().starts_with("leaderboard.json.bad")) found.push_back(entry.path());
    return found;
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

// Files no run of the game writes, refused before they are parsed: larger than a board can grow (checked
// by the size alone, so even 8 GiB takes no memory), or a board of more entries than it holds. Each is
// moved aside whole with a warning, and a new board begins.
TEST_F(LocalLeaderboardTest, OversizedFilesAreMovedAsideUnreadAndANewBoardBegins) {
  struct Case {
    const char* name;
    std::function<void(int fd)> make;
  };
  auto bytes = [](std::string text) {
    return [text](int fd) {
      ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
  };
  const Case cases[] = {
      {"a sparse file of 8 GiB", [](int fd) { ASSERT_EQ(::ftruncate(fd, off_t{8} << 30), 0); }},
      {"a byte over 1 MiB of what parses", bytes("{\"entries\": []}" + std::string(1048577 - 15, ' '))},
      {"1001 entries on one board", bytes(BoardOf(1001))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.path);
    std::filesystem::create_directories(folder.path);
    int fd = ::open(Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    c.make(fd);
    ::close(fd);
    const auto size = std::filesystem::file_size(Path());
    log.Clear();
    EXPECT_TRUE(RunsWithin(std::size_t{256} << 20, [&] {
      return Play({"b", "Bob", 1}, 7) && !log.Lines().empty() &&
             log.Lines().back().text.find(Path() + ".bad-1") != std::string::npos;
    })) << "a new board, and a warning that names where the file went";
    ASSERT_EQ(Aside(), std::vector<std::string>{Path() + ".bad-1"});
    EXPECT_EQ(std::filesystem::file_size(Path() + ".bad-1"), size) << "kept whole";
    auto top = Top({"b", "Bob", 1});
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].score, 7);
  }
}

// A full board (1000 channels) is read as it is; a new channel takes the place of the lowest score only
// when it beats it, so the file never grows past what the next start reads.
TEST_F(LocalLeaderboardTest, AFullBoardKeepsTheBestThousand) {
  std::ofstream(Path()) << BoardOf(1000);
  ASSERT_TRUE(Play({"low", "Low", 0}, 1)) << "equal to the lowest: it does not enter";
  EXPECT_TRUE(Aside().empty());
  EXPECT_TRUE(log.Lines().empty());
  ASSERT_TRUE(Play({"high", "High", 0}, 5000));
  auto top = Top({"high", "High", 0});
  ASSERT_EQ(top.size(), 100u);
  EXPECT_EQ(top[0].player, "high");
  EXPECT_EQ(top[1].player, "p1000");
  LocalLeaderboard board(Path(), log);
  ASSERT_TRUE(board.SignIn({"p2", "n", 0})->Result().ok);
  auto own = board.LoadTop("followers", 1);
  EXPECT_EQ(own->Result().page.playerRank, 1000) << "p1 made room; the board still holds 1000";
  LocalLeaderboard gone(Path(), log);
  ASSERT_TRUE(gone.SignIn({"p1", "n", 0})->Result().ok);
  EXPECT_EQ(gone.LoadTop("followers", 1)->Result().page.playerRank, 0);
  ASSERT_TRUE(Play({"other", "Other", 0}, 3)) << "another board has room of its own";
  EXPECT_TRUE(Aside().empty());
}

// Text that is not UTF-8 costs only its bad bytes, which become U+FFFD: in a stored name, whose board
// stays (the original kept aside, with a warning) and in a name the game posts, which must not stop the
// write. A posted name keeps its first 64 characters.
TEST_F(LocalLeaderboardTest, TextThatIsNotUtf8CostsOnlyItsBadBytes) {
  const std::string original =
      "{\"entries\": [{\"board\": \"followers\", \"player\": \"a\", \"name\": \"Al\xE1\", \"avatar\": 1, "
      "\"score\": 50}]}";
  std::ofstream(Path(), std::ios::binary) << original;
  const LocalPlayer bob{"b", "B\xFF\xFEob", 2};
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "ż";
  const LocalPlayer cyd{"c", longName, 3};
  {
    LocalLeaderboard board(Path(), log);
    ASSERT_TRUE(board.SignIn(bob)->Result().ok);
    GameServicesResult report;
    EXPECT_NO_THROW(report = board.ReportScore("followers", bob, 70)->Result());
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(board.ReportScore("followers", cyd, 10)->Result().ok);
  }
  ASSERT_EQ(Aside(), std::vector<std::string>{Path() + ".bad-1"});
  EXPECT_EQ(ReadAll(Path() + ".bad-1"), original);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find(Path() + ".bad-1"), std::string::npos) << log.Lines()[0].text;

  auto top = Top(bob);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].name, "B\uFFFD\uFFFDob");
  EXPECT_EQ(top[1].name, "Al\uFFFD");
  EXPECT_EQ(top[1].score, 50);
  EXPECT_EQ(top[2].name, longName.substr(0, 64 * 2));
  EXPECT_EQ(Aside().size(), 1u) << "the file written since reads cleanly";
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace plk
