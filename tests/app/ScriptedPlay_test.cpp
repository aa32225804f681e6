// A player's paths through the rules, played by the real executable from scripted input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

class ScriptedPlay : public ::testing::Test {
 protected:
  // Runs the game headless on `script`; the final state, or null with a failure.
  nlohmann::json Play(const std::string& script, long frames, const std::string& more = "") {
    fs::remove_all(dir / "data");
    std::ofstream(dir / "script.txt") << script;
    std::string command = "\"" PLINKORA_BINARY "\" --headless --data-dir " + (dir / "data").string() +
                          " --input " + (dir / "script.txt").string() + " --frames " +
                          std::to_string(frames) + " --dump-state " + (dir / "state.json").string() + " " +
                          more + " 2>\"" + (dir / "stderr").string() + "\"";
    int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::ifstream err(dir / "stderr");
      ADD_FAILURE() << command << "\n" << std::string(std::istreambuf_iterator<char>(err), {});
      return nullptr;
    }
    std::ifstream in(dir / "state.json");
    return nlohmann::json::parse(in);
  }
  static std::string Lines(long from, long to, const std::string& event) {
    std::string out;
    for (long f = from; f <= to; ++f) out += std::to_string(f) + " " + event + "\n";
    return out;
  }

  TempDir temp{"plinkora-scripted"};
  const fs::path& dir = temp.path;
};

// Past the privacy window and the guide, the first video published through the composer.
constexpr const char* kFirstVideo =
    "0 set prefs.PrivacyPolicy 1\n"
    "0 set prefs.didTutorial 1\n"
    "5 click New\n"
    "10 click PublishClip\n"
    "40 click Tile\n"
    "42 click Description\n"
    "43 text hello world\n"
    "45 click Canvas/Composer/Sheet/Publish\n";

// With seed 14 and 0.05 s frames the first bonus icon crosses the screen from frame 1340 on; a tap
// power of 16 makes it worth $8.
constexpr const char* kBonusRun = "--seed 14 --dt 0.05";
constexpr const char* kCatchBonus =
    "100 set SaveScript.clickPower 16\n"
    "1420 click BonusIcon\n";

TEST_F(ScriptedPlay, TheBonusWindowsTakePaysOnceHoweverItIsTapped) {
  const std::string take = "click Canvas/BonusWindow/Sheet/BonusTake";
  struct Case {
    const char* name;
    std::string taps;
  };
  const Case cases[] = {
      {"one tap", "1440 " + take + "\n"},
      {"taps on three frames in a row", Lines(1440, 1442, take)},
      {"a double click", "1440 " + take + "\n1440 " + take + "\n"},
      {"taps through the closing animation", Lines(1440, 1446, take)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = Play(std::string(kFirstVideo) + kCatchBonus + c.taps, 1470, kBonusRun);
    ASSERT_FALSE(state.is_null());
    EXPECT_EQ(state["texts"]["Canvas/BonusWindow/Sheet/Amount"], "$8.00");
    EXPECT_EQ(state["SaveScript"]["money"], 25 + 8);
    EXPECT_EQ(state["windows"]["Canvas/BonusWindow"], false);
  }
}

TEST_F(ScriptedPlay, ABurstOfBuyingEndsWithoutAnAdvertisementAndAPauseThenATapStartsOne) {
  // 25 dollars buy the first row five times (1 + 3 + 5 + 7 + 9); the burst goes on ten taps longer.
  const std::string buy = "click Canvas/Game/UpgradesPage/List/Content/Row0/Card/Buy";
  const std::string burst =
      std::string(kFirstVideo) + "60 click Canvas/Hud/BottomPanel/BottomBar/Upgrades\n" + Lines(70, 84, buy);
  auto state = Play(burst, 200);
  ASSERT_FALSE(state.is_null());
  EXPECT_EQ(state["SaveScript"]["clickPower"], 51);
  EXPECT_EQ(state["SaveScript"]["money"], 0);
  EXPECT_EQ(state["texts"]["Canvas/Game/UpgradesPage/List/Content/Row0/Card/Buy/Cost"], "$11 or WATCH AD");
  EXPECT_EQ(state["texts"]["Canvas/AdScreen/Spot/Card/Headline"], "") << "no advertisement";

  state = Play(burst + "130 " + buy + "\n", 250);
  ASSERT_FALSE(state.is_null());
  EXPECT_NE(state["texts"]["Canvas/AdScreen/Spot/Card/Headline"], "") << "a deliberate tap takes the offer";
}

// Two videos at 0.5 s frames: the first with 60 comments from six strong taps, the second without any
// (its batches hold no rows); the player swipes back to the first and opens its comments.
constexpr const char* kTwoVideos =
    "0 set prefs.PrivacyPolicy 1\n"
    "0 set prefs.didTutorial 1\n"
    "5 click Canvas/Hud/BottomPanel/BottomBar/New\n"
    "7 click Canvas/NewVideoPage/PublishClip\n"
    "9 click Canvas/Composer/Sheet/Strip/Content/Tile\n"
    "10 click Canvas/Composer/Sheet/Description\n"
    "11 text hello world\n"
    "12 click Canvas/Composer/Sheet/Publish\n"
    "20 set SaveScript.clickPower 500\n"
    "21 tap 540 900\n22 tap 540 900\n23 tap 540 900\n24 tap 540 900\n25 tap 540 900\n26 tap 540 900\n"
    "27 set SaveScript.money 100000\n"
    "28 click Canvas/Hud/BottomPanel/BottomBar/New\n"
    "30 click Canvas/NewVideoPage/PublishClip\n"
    "32 click Canvas/Composer/Sheet/Strip/Content/Tile\n"
    "33 click Canvas/Composer/Sheet/Description\n"
    "34 text second video\n"
    "35 click Canvas/Composer/Sheet/Publish\n"
    "40 drag 540 1500 540 500 10\n"
    "60 click Canvas/Game/Home/Column/VideoPanel0/View0/C\n";

TEST_F(ScriptedPlay, TheCommentsWindowCountsDownWhatIsLeftAndShowsOnlyItsVideo) {
  auto opened = Play(kTwoVideos, 62, "--dt 0.5");
  ASSERT_FALSE(opened.is_null());
  ASSERT_EQ(opened["windows"]["Canvas/CommentsWindow"], true);
  EXPECT_EQ(opened["commentRowsShown"], 0);
  const std::string countdown = opened["texts"]["Canvas/CommentsWindow/Sheet/Countdown"];
  ASSERT_EQ(countdown.rfind("Comments in: ", 0), 0u) << countdown;
  const long left = std::stol(countdown.substr(13));

  // The batch comes when the countdown said: not two seconds before, by two seconds after.
  auto before = Play(kTwoVideos, 62 + 2 * left - 4, "--dt 0.5");
  ASSERT_FALSE(before.is_null());
  EXPECT_EQ(before["commentRowsShown"], 0) << countdown;
  auto after = Play(kTwoVideos, 62 + 2 * left + 4, "--dt 0.5");
  ASSERT_FALSE(after.is_null());
  const int rows = after["commentRowsShown"];
  EXPECT_GT(rows, 0) << countdown;
  EXPECT_EQ(after["texts"]["Canvas/CommentsWindow/Sheet/Title"], std::to_string(rows) + " of 60 comments");

  // By 500 s the second video's first batch (no rows) has long come: the list still shows the first's.
  auto later = Play(kTwoVideos, 1000, "--dt 0.5");
  ASSERT_FALSE(later.is_null());
  EXPECT_EQ(later["windows"]["Canvas/CommentsWindow"], true);
  EXPECT_EQ(later["commentRowsShown"], rows);
  EXPECT_EQ(later["texts"]["Canvas/CommentsWindow/Sheet/Title"], std::to_string(rows) + " of 60 comments");
}

TEST_F(ScriptedPlay, SwitchingTheLanguageComesBackToTheSettingsWindowInTheNewLanguage) {
  auto state = Play(std::string(kFirstVideo) +
                        "60 click Canvas/Hud/BottomPanel/BottomBar/You\n"
                        "70 click Canvas/Game/YouPage/Settings\n"
                        "100 click Canvas/SettingsWindow/Sheet/Language\n",
                    130);
  ASSERT_FALSE(state.is_null());
  EXPECT_EQ(state["prefs"]["language"]["value"], 1);
  EXPECT_EQ(state["windows"]["Canvas/SettingsWindow"], true);
  EXPECT_EQ(state["texts"]["Canvas/SettingsWindow/Sheet/Title"], "Ustawienia");
}

// The description written before its step: typed, the composer left, the tour of the pages, back.
TEST_F(ScriptedPlay, TheGuideMovesOnWhenADescriptionWrittenEarlierIsThereAtItsStep) {
  const std::string bar = "click Canvas/Hud/BottomPanel/BottomBar/";
  auto state = Play(
      "0 set prefs.PrivacyPolicy 1\n"
      "0 set prefs.pickedLanguage 1\n"
      "10 " +
          bar +
          "New\n"
          "20 click PublishClip\n"
          "50 click Description\n"
          "52 text early words\n"
          "60 click Canvas/Composer/Sheet/Cancel\n"
          "80 click Canvas/NewVideoPage/Close\n"
          "90 " +
          bar +
          "Upgrades\n"
          "100 " +
          bar +
          "Deals\n"
          "110 " +
          bar +
          "You\n"
          "120 " +
          bar +
          "New\n"
          "130 click PublishClip\n",
      170);
  ASSERT_FALSE(state.is_null());
  const auto& windows = state["windows"];
  EXPECT_EQ(windows["Canvas/Tutorial/Tip5"], false) << "the description step did not stick";
  EXPECT_EQ(windows["Canvas/Tutorial/Tip6"], true) << "now the category";
}

}  // namespace
}  // namespace plk
