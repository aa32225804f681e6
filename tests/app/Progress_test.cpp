// Statistics, achievements and carrying the channel through the game's own controls, in scripted
// headless runs of the real executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/base/FileSystem.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPublish =
    "0 set prefs.PrivacyPolicy 1\n0 set prefs.didTutorial 1\n5 click New\n10 click PublishClip\n"
    "40 click Tile\n42 click Description\n43 text hello world\n45 click Canvas/Composer/Sheet/Publish\n";

class Progress : public ::testing::Test {
 protected:
  // Runs a script on the data folder "data" and returns the dumped state.
  nlohmann::json Play(const std::string& script, int frames) {
    std::ofstream(dir / "script.txt") << script;
    std::string command = "HOME=\"" + dir.string() + "\" \"" PLINKORA_BINARY "\" --headless --data-dir \"" +
                          (dir / "data").string() + "\" --input \"" + (dir / "script.txt").string() +
                          "\" --frames " + std::to_string(frames) + " --dump-state \"" +
                          (dir / "state.json").string() + "\" 2>\"" + (dir / "stderr").string() + "\"";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << files::Read((dir / "stderr").string(), error).value_or("");
    std::ifstream in(dir / "state.json");
    return nlohmann::json::parse(in);
  }
  static std::string Taps(long from, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::to_string(from + 3 * i) + " tap 540 960\n";
    return out;
  }
  static nlohmann::json Pref(const nlohmann::json& state, const char* key) {
    return state["prefs"][key]["value"];
  }

  TempDir temp{"plinkora-progress"};
  const fs::path& dir = temp.path;
  std::string error;
};

TEST_F(Progress, TapsAreCountedAcrossAReloadAndARestart) {
  // Ten taps, a reload (as a change of language does), five more.
  auto first = Play(std::string(kPublish) + Taps(90, 10) + "130 reload\n" + Taps(140, 5), 170);
  EXPECT_EQ(Pref(first, "stats.taps"), 15);
  EXPECT_EQ(Pref(first, "stats.videosPublished"), 1);
  auto again = Play(Taps(5, 3), 20);
  EXPECT_EQ(Pref(again, "stats.taps"), 18);
  EXPECT_EQ(Pref(again, "stats.firstDay"), Pref(first, "stats.firstDay"));
}

TEST_F(Progress, AnAchievementIsReachedOnceAndStaysReached) {
  auto first = Play(kPublish, 60);
  EXPECT_EQ(Pref(first, "achievements"), "first_video");
  // Restarted: the start checks every milestone again, and the one reached stays listed once.
  auto again = Play(Taps(5, 3), 20);
  EXPECT_EQ(Pref(again, "achievements"), "first_video");
}

TEST_F(Progress, TheSettingsExportAndImportTheChannel) {
  // Exported from the settings: a file in the download folder, its code on the clipboard.
  auto exported = Play(
      std::string(kPublish) + Taps(90, 6) + "120 click You\n140 click Settings\n170 click Export\n", 180);
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir / "Downloads")) found.push_back(e.path());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].filename().string().starts_with("plinkora-"));
  const float money = exported["SaveScript"]["money"];
  // Spent and imported back: the summary comes first, the channel changes only on confirming.
  auto changed = Play("5 set SaveScript.money 7\n10 click You\n30 click Settings\n60 click Import\n", 80);
  EXPECT_EQ(changed["SaveScript"]["money"], 7);
  auto imported = Play(
      "5 set SaveScript.money 7\n10 click You\n30 click Settings\n60 click Import\n"
      "90 click Confirm\n",
      140);
  EXPECT_EQ(imported["SaveScript"]["money"], money);
  EXPECT_EQ(Pref(imported, "stats.taps"), 6);
  // The channel that was replaced is kept beside the data folder.
  bool kept = false;
  for (const auto& e : fs::directory_iterator(dir))
    kept = kept || e.path().filename().string().starts_with("plinkora-before-import-");
  EXPECT_TRUE(kept);
}

TEST_F(Progress, TheCodeOnTheClipboardComesInWithinOneRun) {
  // Exported (the code goes to the clipboard), then the money is spent; importing takes the code back,
  // and the reload brings the exported channel.
  auto state = Play(std::string(kPublish) + Taps(90, 4) +
                        "120 click You\n140 click Settings\n170 click Export\n200 set SaveScript.money 3\n"
                        "210 click Import\n240 click Confirm\n",
                    300);
  bool fromCode = false;
  for (const auto& line : state["log"])
    fromCode = fromCode || line["text"] == "Importing the code on the clipboard";
  EXPECT_TRUE(fromCode);
  EXPECT_EQ(state["SaveScript"]["money"], 25);
  EXPECT_EQ(Pref(state, "stats.taps"), 4);
}

}  // namespace
}  // namespace plk
