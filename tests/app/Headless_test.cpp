// Runs the real executable the way tools and players do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

class Headless : public ::testing::Test {
 protected:
  // Runs the game with the given arguments; returns the exit status and keeps stderr.
  int Run(const std::string& args, const std::string& env = "") {
    std::string command =
        env + " \"" PLINKORA_BINARY "\" " + args + " 2>\"" + (dir / "stderr").string() + "\"";
    int status = std::system(command.c_str());
    std::ifstream err(dir / "stderr");
    stderrText.assign(std::istreambuf_iterator<char>(err), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The same on a disk that takes no byte more: no file may grow (a size limit of 0, its signal ignored so
  // writes fail instead). That stops root as well, where a read-only folder would not. stderr comes back
  // through a pipe, which the limit spares.
  int RunOnAFullDisk(const std::string& args) {
    std::string command = "sh -c 'trap \"\" XFSZ; ulimit -f 0; exec \"$0\" \"$@\"' \"" PLINKORA_BINARY "\" " +
                          args + " 2>&1 >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    stderrText.clear();
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) stderrText.append(buffer, n);
    int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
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
  // Tapping fast: the rate rises once.
  std::string taps;
  for (int f = 310; f < 340; ++f) taps += std::to_string(f) + " tap 540 900\n";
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
            "300 click Withdraw\n" +
            taps + "360 click " + bar +
            "You\n"
            "380 click Canvas/Game/YouPage/Settings\n"
            "420 click Canvas/SettingsWindow/Sheet/Close\n"
            "460 click Canvas/Tutorial/Tip12/Card/Done\n");
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("first.txt") +
                " --frames 480 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  auto state = Dump();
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
  EXPECT_EQ(state["frame"], 9) << "the new scene has run the frames after the reload";
  EXPECT_EQ(state["windows"]["Canvas/SettingsWindow"], true) << "back in the settings, now in Polish";
  EXPECT_EQ(state["texts"]["Canvas/SettingsWindow/Sheet/Title"], "Ustawienia");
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

// Without a display a share still writes a real picture of the screen, into the cache folder.
TEST_F(Headless, AShareWritesTheScreenshotIntoTheCacheWithoutADisplay) {
  Write("share.txt", std::string(kPublishFirstVideo) + "60 click S\n");
  ASSERT_EQ(Run("--headless --data-dir " + Path("data") + " --input " + Path("share.txt") +
                    " --frames 70 --dump-state " + Path("state.json"),
                "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CACHE_HOME=" + Path("cache")),
            0)
      << stderrText;
  std::ifstream png(Path("cache/plinkora/shared img.png"), std::ios::binary);
  unsigned char head[26] = {};
  png.read(reinterpret_cast<char*>(head), 26);
  EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 1080);
  EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 1920);
  EXPECT_EQ(head[25], 2) << "RGB";
  EXPECT_EQ(Dump()["windows"]["Canvas/ShareSheet"], true);
}

// The game against the project's own leaderboard server on this computer: each channel registers at the
// start, keeps its token private in its data folder and posts with it; two channels see each other on
// the board; a third that copied one's identity cannot post as it. A service that does not answer
// leaves the game as it was.
TEST_F(Headless, ChannelsShareTheLeaderboardServerAndNoneCanPostAsAnother) {
  const int port = ClosedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  // The second post (the badge's) comes a few frames (milliseconds) after the start's, and from a count the
  // input sets: no ceiling on growth here.
  std::string serve = std::string(PLINKORA_LEADERBOARD_BINARY) +
                      " --listen 127.0.0.1:" + std::to_string(port) + " --database " + Path("board.sqlite") +
                      " --post-interval 0 --growth-per-second 1000000000000000 --read-rate 0 2>" +
                      Path("server.log") + " & echo $!";
  FILE* started = popen(serve.c_str(), "r");
  ASSERT_NE(started, nullptr);
  int server = 0;
  ASSERT_EQ(fscanf(started, "%d", &server), 1);
  pclose(started);
  struct Stop {
    int pid;
    ~Stop() { kill(pid, SIGTERM); }
  } stop{server};
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  for (int i = 0; i < 200 && !client.Get("/v2"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));

  auto play = [&](const std::string& data, double followers) {
    Write("board.txt", "0 set prefs.PrivacyPolicy 1\n0 set prefs.didTutorial 1\n3 set SaveScript.followers " +
                           std::to_string(followers) + "\n5 click LevelTap\n");
    EXPECT_EQ(Run("--headless --data-dir " + Path(data) + " --leaderboard-url " + url + " --input " +
                  Path("board.txt") + " --frames 40 --dump-state " + Path("state.json")),
              0)
        << stderrText;
    return Dump();
  };
  nlohmann::json first = play("ala", 30.5);
  nlohmann::json second = play("ola", 99);
  EXPECT_EQ(second["windows"]["Canvas/LeaderboardWindow"], true);
  EXPECT_EQ(second["texts"]["Canvas/LeaderboardWindow/Sheet/Rows/Row1/Followers"], "99");
  EXPECT_EQ(second["texts"]["Canvas/LeaderboardWindow/Sheet/Rows/Row2/Followers"], "30")
      << "30.5 rounds to 30";
  int posted = 0;
  for (const auto& line : second["log"]) posted += line["text"] == "rekord dodatny";
  EXPECT_EQ(posted, 2) << "at the start and through the badge";
  EXPECT_FALSE(fs::exists(Path("ala/leaderboard.json"))) << "the shared board keeps no local one";

  // Each keeps its own token, readable by the player alone.
  auto token = [&](const std::string& data) {
    std::ifstream in(Path(data + "/leaderboard-token.json"));
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(fs::status(Path(data + "/leaderboard-token.json")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    return doc.is_object() ? doc[url] : nlohmann::json();
  };
  nlohmann::json alaToken = token("ala"), olaToken = token("ola");
  ASSERT_TRUE(alaToken.is_object());
  EXPECT_NE(alaToken["player"], olaToken["player"]);

  // A third channel with ala's preferences (her id) but not her token is a newcomer, not ala.
  fs::create_directories(Path("copy"));
  fs::copy(Path("ala"), Path("copy"), fs::copy_options::recursive);
  fs::remove(Path("copy/leaderboard-token.json"));
  play("copy", 5000);
  auto board = client.Get("/v2/boards/followers?top=10");
  ASSERT_TRUE(board);
  nlohmann::json top = nlohmann::json::parse(board->body)["top"];
  ASSERT_EQ(top.size(), 3u) << board->body;
  EXPECT_EQ(top[0]["score"], 5000);
  EXPECT_NE(top[0]["player"], alaToken["player"]);
  EXPECT_EQ(top[2]["player"], alaToken["player"]);
  EXPECT_EQ(top[2]["score"], 30);

  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort());
  ASSERT_EQ(Run("--headless --data-dir " + Path("data2") + " --leaderboard-url " + refused + " --input " +
                Path("board.txt") + " --frames 40 --dump-state " + Path("state.json")),
            0)
      << stderrText;
  nlohmann::json state = Dump();
  EXPECT_EQ(state["windows"]["Canvas/LeaderboardWindow"], false) << "signed out: the badge only signs in";
  bool slogging = false;
  for (const auto& line : state["log"]) slogging = slogging || line["text"] == "slogging user";
  EXPECT_TRUE(slogging);
}

// A run whose progress cannot reach the disk says so and why, and exits 3; the save it found stays whole.
TEST_F(Headless, ARunThatCannotSaveSaysWhyAndExitsThree) {
  struct Case {
    const char* name;
    bool saveFirst;  // a good run before, which left money 500 on disk
    float money;     // what the next good run finds: the save before, or a new game's gift
  };
  const Case cases[] = {{"a new player", false, 25}, {"a player with a save", true, 500}};
  Write("earn.txt", "1 set SaveScript.money 500\n");
  Write("spend.txt", "1 set SaveScript.money 900\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = Path(c.saveFirst ? "saved" : "new");
    if (c.saveFirst) {
      ASSERT_EQ(Run("--headless --data-dir " + data + " --input " + Path("earn.txt") + " --frames 2"), 0)
          << stderrText;
    }

    EXPECT_EQ(
        RunOnAFullDisk("--headless --data-dir " + data + " --input " + Path("spend.txt") + " --frames 2"), 3)
        << stderrText;
    EXPECT_NE(stderrText.find("plinkora: the progress is not saved"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("cannot write " + data + "/"), std::string::npos) << "why: " << stderrText;

    ASSERT_EQ(Run("--headless --data-dir " + data + " --frames 1 --dump-state " + Path("state.json")), 0)
        << stderrText;
    EXPECT_EQ(Dump()["SaveScript"]["money"], c.money);
  }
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

// Without a usable home the game would write its progress into whatever folder it was started from.
TEST_F(Headless, NoUsableHomeRefusesToStartInOneLine) {
  for (const char* env : {"env -u HOME -u XDG_DATA_HOME", "env HOME=relative XDG_DATA_HOME=also/relative"}) {
    SCOPED_TRACE(env);
    EXPECT_EQ(Run("--headless --frames 1", std::string("cd ") + dir.string() + " && " + env), 1);
    EXPECT_NE(stderrText.find("no home folder"), std::string::npos) << stderrText;
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
    EXPECT_FALSE(fs::exists(dir / "plinkora")) << "nothing written where it was started";
    EXPECT_FALSE(fs::exists(dir / "also"));
  }
  // --data-dir names a place without any home.
  EXPECT_EQ(Run("--headless --frames 1 --data-dir " + Path("data"), "env -u HOME -u XDG_DATA_HOME"), 0)
      << stderrText;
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
  fs::copy(PLINKORA_CONTENT_DIR, dir / "data", fs::copy_options::recursive);
  fs::create_directories(dir / "assets");
  fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / "clips",
                               dir / "assets" / "clips");
  for (const char* sounds : {"sounds", "music"})
    fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / sounds,
                                 dir / "assets" / sounds);
  fs::copy(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / "sprites", dir / "assets" / "sprites");
  const std::string run = "--headless --data-dir " + Path("save") + " --content-dir " + Path("data");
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
