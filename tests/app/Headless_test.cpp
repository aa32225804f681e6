// Runs the real executable the way tools and players do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// Every test gets its own directory, so the first run in it starts as a new player. Scripts,
// saves, the state dump and stderr all live there, and a test that runs the game twice shares them
// between runs.
class Headless : public ::testing::Test {
 protected:
  // Runs the game with the given arguments; returns the exit status and keeps stderr.
  int Run(const std::string& args, const std::string& env = "") {
    // The env text goes in front of the quoted binary, so it can be a shell assignment or an "env
    // -u" command. Arguments are not quoted here, so the shell splits them at spaces.
    std::string command =
        env + " \"" PLINKORA_BINARY "\" " + args + " 2>\"" + (dir / "stderr").string() + "\"";
    int status = std::system(command.c_str());
    std::ifstream err(dir / "stderr");
    stderrText.assign(std::istreambuf_iterator<char>(err), {});
    // A process ended by a signal gives -1, which no normal exit status can equal, so a crash is
    // never taken for an expected error code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  // Parsing throws when the dump is missing or cut short, so tests first assert that the run
  // exited with 0.
  nlohmann::json Dump() const {
    std::ifstream in(dir / "state.json");
    return nlohmann::json::parse(in);
  }

  TempDir temp{"plinkora-headless"};
  // A reference into temp, which must therefore be declared first.
  const fs::path& dir = temp.path;
  std::string stderrText;
};

// A new player, past the privacy window and the first-run guide, publishes the first video through
// the interface, as a player would.
constexpr const char* kPublishFirstVideo =
    "0 set prefs.PrivacyPolicy 1\n"
    "0 set prefs.didTutorial 1\n"
    "5 click New\n"
    "10 click PublishClip\n"
    "40 click Tile\n"
    "42 click Description\n"
    "43 text hello world\n"
    "45 click Canvas/Composer/Sheet/Publish\n";

TEST_F(Headless, APlayerPublishesTheFirstVideoThroughTheComposer) {
  Write("publish.txt", kPublishFirstVideo);
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("publish.txt") +
                " --frames 80 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  auto state = Dump();
  ASSERT_EQ(state["videos"].size(), 1u);
  EXPECT_EQ(state["videos"][0]["Description"], "hello world");
  EXPECT_EQ(state["SaveScript"]["money"], 25) << "the first video is free";
  EXPECT_EQ(state["prefs"]["videos"]["value"], 1);
}

TEST_F(Headless, ScriptedTapsGiveTheCountsOfTheRules) {
  std::string taps = std::string(kPublishFirstVideo) + "100 set SaveScript.clickPower 25\n";
  // The 24 taps at power 25 make 600 views, and the counts follow from them: 600/10 likes, 600/50
  // comments, 600/200 shares. The power is set at frame 100, once the video is published.
  for (int f = 101; f < 125; ++f) taps += std::to_string(f) + " tap 540 900\n";
  Write("taps.txt", taps);
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("taps.txt") +
                " --frames 126 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  auto state = Dump();
  const auto& video = state["videos"][0];
  EXPECT_EQ(video["Views"], 600);
  EXPECT_EQ(video["Likes"], 60);
  EXPECT_EQ(video["Comments"], 12);
  EXPECT_EQ(video["Shares"], 3);
  EXPECT_EQ(state["SaveScript"]["followers"], 2);
  EXPECT_EQ(state["SaveScript"]["currentFollows"], 2);
  EXPECT_NEAR(state["SaveScript"]["eCPM"].get<double>(), 0.6, 1e-6);
  EXPECT_EQ(state["eCPM"]["toNext"], 25);
  // The 20th tap fills the first bar, raises the rate to 0.6 and leaves 1 on the next bar of 25;
  // the remaining four taps bring it to 5.
  EXPECT_EQ(state["eCPM"]["clicks"], 5);
  EXPECT_EQ(state["texts"]["Canvas/Hud/TopPanel/Status/Rate/Value"], "$0.6");
  // Frames count from 0, so 126 frames are 0 to 125 and the last tap, at 124, is followed by one
  // more frame.
  EXPECT_EQ(state["frame"], 126);
  EXPECT_TRUE(state["prefs"].is_object());
  EXPECT_TRUE(state["log"].is_array());
}

TEST_F(Headless, HeatDrainsThreeSecondsAfterTheLastTap) {
  std::string taps = kPublishFirstVideo;
  for (int f = 101; f <= 120; ++f) taps += std::to_string(f) + " tap 540 900\n";
  Write("taps.txt", taps);
  // 20 taps by frame 20, then 3 s of hold and 0.2 s steps: bar 1/25 runs empty, the rate falls back.
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("taps.txt") +
                " --frames 500 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  auto state = Dump();
  // Both values are back at the start of the scale: the rate of 0.5 and a bar of 20, instead of
  // the 0.6 and 25 that the 20th tap had reached.
  EXPECT_NEAR(state["SaveScript"]["eCPM"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(state["eCPM"]["toNext"], 20);
}

// A new player from the first start: the privacy window, the language, every step of the guide
// through the game's own controls, and the first video.
TEST_F(Headless, AFirstRunGoesFromConsentThroughTheWholeGuideToTheFirstVideo) {
  const std::string bar = "Canvas/Hud/BottomPanel/BottomBar/";
  // Neighbouring literals join before the + applies, so each piece ends one click with its button
  // name and opens the next line with its frame number.
  Write("first.txt",
        "10 click Accept\n"
        "50 click Polski\n"
        "70 click " +
            bar +
            "Upgrades\n"
            "90 click " +
            bar +
            "Deals\n"
            "110 click " +
            bar +
            "You\n"
            "130 click " +
            bar +
            "New\n"
            "150 click PublishClip\n"
            "190 click Description\n"
            "192 text hello world\n"
            "200 click Tile\n"
            "220 click Canvas/Composer/Sheet/Publish\n"
            "260 tap 540 900\n"
            "300 click Withdraw\n"
            "700 click Canvas/Tutorial/Tip12/Card/Done\n");
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("first.txt") +
                " --frames 720 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  auto state = Dump();
  // A preference that was never written yields a JSON null here, which fails the comparison with 1
  // instead of ending the test program.
  auto pref = [&](const char* key) { return state["prefs"][key]["value"]; };
  EXPECT_EQ(pref("PrivacyPolicy"), 1);
  EXPECT_EQ(pref("pickedLanguage"), 1);
  EXPECT_EQ(pref("language"), 1);
  EXPECT_EQ(pref("didTutorial"), 1);
  ASSERT_EQ(state["videos"].size(), 1u);
  EXPECT_EQ(state["videos"][0]["Description"], "hello world");
}

TEST_F(Headless, TheLanguageSwitchInSettingsKeepsTheProgressOfTheMoment) {
  Write("switch.txt", std::string(kPublishFirstVideo) +
                          "100 set SaveScript.clickPower 25\n"
                          "101 tap 540 900\n"
                          "102 set SaveScript.money 500\n"
                          "103 key 5\n"
                          "110 click Settings\n"
                          "140 click Canvas/SettingsWindow/Sheet/Language\n");
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("switch.txt") +
                " --frames 150 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  auto state = Dump();
  EXPECT_EQ(state["prefs"]["language"]["value"], 1);
  EXPECT_EQ(state["videos"][0]["Views"], 25);
  EXPECT_EQ(state["SaveScript"]["money"], 500);
  // The switch reloads the scene on frame 140 and the frame counter starts again, so frames 141 to
  // 149 make 9.
  EXPECT_EQ(state["frame"], 9) << "the new scene has run the frames after the reload";
}

TEST_F(Headless, AScriptedReloadKeepsTheProgressOfTheMomentAndClosesTheWindows) {
  // A tap, the composer left open, then a reload well before the next auto-save.
  Write("reload.txt", std::string(kPublishFirstVideo) +
                          "100 set SaveScript.clickPower 25\n"
                          "101 tap 540 900\n"
                          "102 set SaveScript.money 500\n"
                          "103 click New\n"
                          "105 click PublishClip\n"
                          "110 reload\n");
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("reload.txt") +
                " --frames 120 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  auto state = Dump();
  ASSERT_EQ(state["videos"].size(), 1u);
  EXPECT_EQ(state["videos"][0]["Description"], "hello world");
  EXPECT_EQ(state["videos"][0]["Views"], 25);
  EXPECT_EQ(state["SaveScript"]["clickPower"], 25);
  EXPECT_EQ(state["SaveScript"]["money"], 500);
  // The reload comes on frame 110 of 120, leaving frames 111 to 119 for the new scene.
  EXPECT_EQ(state["frame"], 9) << "the new scene has run the frames after the reload";
  // The composer was open when the reload came, so its window would show as true if the old
  // scene's state leaked into the new one.
  for (const auto& [window, open] : state["windows"].items()) EXPECT_EQ(open, false) << window;
}

TEST_F(Headless, ScreenshotWithoutADisplay) {
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --frames 3 --screenshot " + Path("shot.png"),
                "env -u DISPLAY -u WAYLAND_DISPLAY"),
            0)
      << stderrText;
  std::ifstream png(Path("shot.png"), std::ios::binary);
  char magic[8] = {};
  // A PNG file starts with an 8-byte signature whose bytes 1 to 3 spell the name.
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  // 1080 x 1920, read from the IHDR chunk.
  unsigned char ihdr[16] = {};
  // The next 16 bytes are the chunk's length, its type, the width and the height, four bytes each
  // with the highest first.
  png.read(reinterpret_cast<char*>(ihdr), 16);
  EXPECT_EQ((ihdr[8] << 24 | ihdr[9] << 16 | ihdr[10] << 8 | ihdr[11]), 1080);
  // The bytes must be unsigned: 1920 is 7 * 256 + 128, and 128 in a signed char would turn
  // negative and spoil the sum.
  EXPECT_EQ((ihdr[12] << 24 | ihdr[13] << 16 | ihdr[14] << 8 | ihdr[15]), 1920);
}

TEST_F(Headless, BadArgumentsPrintUsageAndExitTwo) {
  // Status 2 is kept for a bad command line; content that can't be loaded exits with 1.
  EXPECT_EQ(Run("--headless --frames lots"), 2);
  EXPECT_NE(stderrText.find("usage:"), std::string::npos);
  EXPECT_NE(stderrText.find("lots"), std::string::npos);
}

TEST_F(Headless, MalformedInputNamesTheLine) {
  // The first line is valid, so the message has to name the line that failed and not just the
  // start of the script.
  Write("bad.txt", "1 tap 10 10\n2 wiggle\n");
  EXPECT_NE(Run("--headless --data-dir " + Path("data") + " --input " + Path("bad.txt")), 0);
  EXPECT_NE(stderrText.find("line 2"), std::string::npos) << stderrText;
}

TEST_F(Headless, WindowWithoutADisplaySaysSoInOneLine) {
  // SDL_VIDEODRIVER is cleared too, because a dummy driver set in the caller's environment would
  // let the window open without a display.
  EXPECT_NE(Run("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"), 0);
  EXPECT_NE(stderrText.find("no display"), std::string::npos) << stderrText;
  EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1);
}

TEST_F(Headless, BrokenContentStopsStartUpNamingTheFile) {
  fs::create_directories(dir / "content");
  for (const char* name : {"texts.json", "theme.json"})
    fs::copy_file(fs::path(PLINKORA_CONTENT_DIR) / name, dir / "content" / name);
  // Overwrites the good copy with a colour too short to be read.
  Write("content/theme.json", "{\"colors\": {\"ink\": \"#12\"}}");
  EXPECT_EQ(Run("--headless --data-dir " + Path("data") + " --content-dir " + Path("content")), 1);
  EXPECT_NE(stderrText.find("theme.json"), std::string::npos) << stderrText;
  // theme.json is still broken at this point, so the missing texts.json must be reported in spite
  // of it.
  fs::remove(dir / "content" / "texts.json");
  EXPECT_EQ(Run("--headless --data-dir " + Path("data") + " --content-dir " + Path("content")), 1);
  EXPECT_NE(stderrText.find("texts.json"), std::string::npos) << stderrText;
}

TEST_F(Headless, BrokenOrMissingPicturesStopStartUpNamingTheFile) {
  fs::copy(PLINKORA_CONTENT_DIR, dir / "data");
  // The game looks for assets beside the content folder, so this private copy needs both side by
  // side.
  fs::create_directories(dir / "assets");
  fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / "clips",
                               dir / "assets" / "clips");
  for (const char* sounds : {"sounds", "music"})
    fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / sounds,
                                 dir / "assets" / sounds);
  // Sprites are copied where the other assets are linked, because the test damages and deletes
  // them; through a link that would hit the checkout.
  fs::copy(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / "sprites", dir / "assets" / "sprites");
  const std::string run = "--headless --data-dir " + Path("save") + " --content-dir " + Path("data");
  // The untouched copy must start first, so that the failures below can only come from the damage
  // done to it.
  ASSERT_EQ(Run(run), 0) << stderrText;

  Write("assets/sprites/heart.svg", "not a picture");
  EXPECT_EQ(Run(run), 1);
  EXPECT_NE(stderrText.find(Path("assets/sprites/heart.svg") + ": "), std::string::npos) << stderrText;
  EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;

  fs::remove_all(dir / "assets" / "sprites");
  EXPECT_EQ(Run(run), 1);
  EXPECT_NE(stderrText.find(Path("assets/sprites") + ": "), std::string::npos) << stderrText;
}

}  // namespace
}  // namespace plk
