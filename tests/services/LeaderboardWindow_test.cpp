#include "services/LeaderboardWindow.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/SaveScript.h"
#include "platform/core/Text.h"
#include "platform/net/LocalLeaderboard.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

// A name as another channel left it in the board file of this computer (JSON text, so a NUL or a
// newline is escaped there), and what its row shows.
struct HostileName {
  const char* name;
  const char* stored;
  const char* shown;
};
const HostileName kNames[] = {
    {"not UTF-8", "Al\xE1 Ma", "Al\uFFFD Ma"},
    {"a NUL", "Ola\\u0000Nowa", "OlaNowa"},
    {"a newline", "two\\nlines", "twolines"},
    {"a right-to-left override", "\u202Egnp.exe", "gnp.exe"},
    {"controls of every kind", "\\u001b[31mred\\u0085\\u007f\\t", "[31mred"},
    {"longer than a profile's name", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
    {"isolates and marks around a plain name", "\u2067\u200FZoë żółć\u2069", "Zoë żółć"},
};

// The leaderboard window over the board this computer keeps, read from its file as a start reads it.
class LeaderboardNamesTest : public GameFixture {
 protected:
  void SetUp() override {
    std::ofstream out(folder.File("leaderboard.json"), std::ios::binary);
    out << "{\"entries\": [";
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      out << (i > 0 ? "," : "") << "{\"board\": \"followers\", \"player\": \"p" << i << "\", \"name\": \""
          << kNames[i].stored << "\", \"avatar\": 0, \"score\": " << 1000 - i << "}";
    out << "]}";
    out.close();
    settings.services.games = &board;
    GameFixture::SetUp();
  }
  void TearDown() override { scene.reset(); }  // before the board it talks to goes

  LeaderboardWindow& Window() { return *scene->FindObjectOfType<LeaderboardWindow>(); }
  void ShowBoard() {
    Window().CloseUI();
    Seconds(0.5);
    Click("LevelTap");
  }

  TempDir folder{"leaderboard-names"};
  LocalLeaderboard board{folder.File("leaderboard.json"), log};
};

// Names reach the rows without anything that breaks a line or turns its direction, and no longer than a
// profile's name may be; the start's own post (with the bad bytes of one name in the file) goes through.
TEST_F(LeaderboardNamesTest, StoredNamesShowCleanedAndCut) {
  ASSERT_TRUE(board.IsSignedIn());
  EXPECT_EQ(log.Count("rekord dodatny"), 1);
  ShowBoard();
  LeaderboardWindow& window = Window();
  ASSERT_GE(window.rows.size(), std::size(kNames));
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    SCOPED_TRACE(kNames[i].name);
    EXPECT_EQ(window.rows[i].name->text, kNames[i].shown);
  }
}

// A profile name that is not UTF-8 (from a damaged save) is posted and shown repaired, on every start.
TEST_F(LeaderboardNamesTest, AProfileNameThatIsNotUtf8IsPostedAndShownRepaired) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    log.Clear();
    Save().PlayerName = "Kuba\xC5\n";
    Save().followers = 5000;
    ShowBoard();
    EXPECT_EQ(log.Count("rekord dodatny"), 1);
    EXPECT_EQ(Window().rows[0].name->text, "Kuba\uFFFD");
    EXPECT_EQ(Window().rows[0].score->text, "5000");
    Reload();
  }
}

}  // namespace
}  // namespace plk
