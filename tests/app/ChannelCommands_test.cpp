// --export and --import of the real executable: a played channel carried to an empty data folder, a
// refused file that changes nothing, and imports killed at random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "game/ChannelExport.h"
#include "game/SaveScript.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// Every run's input, output and data folder sits in one temporary folder, so a test names its
// channels by short folder names such as "a" and "b". Run, Play and SaveScriptOf all start the
// real executable, and each start replaces stdoutText and stderrText.
class ChannelCommands : public ::testing::Test {
 protected:
  // Goes through the shell for the redirections, with HOME set to the temporary folder so that the
  // player's own home is not used. Gives the exit code, or -1 when the command did not exit
  // normally.
  int Run(const std::string& args) {
    std::string command = "HOME=\"" + dir.string() + "\" \"" PLINKORA_BINARY "\" " + args + " >\"" +
                          Path("stdout") + "\" 2>\"" + Path("stderr") + "\"";
    int status = std::system(command.c_str());
    std::string error;
    stdoutText = files::Read(Path("stdout"), error).value_or("");
    stderrText = files::Read(Path("stderr"), error).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // Compares channels by what the game loads rather than by their bytes on disk: one headless
  // frame, then the dumped state. It starts the game on the folder itself, so a check of untouched
  // files has to use Files instead.
  nlohmann::json SaveScriptOf(const std::string& data) {
    EXPECT_EQ(Run("--headless --frames 1 --data-dir " + Path(data) + " --dump-state " + Path("state.json")),
              0)
        << stderrText;
    std::ifstream in(dir / "state.json");
    nlohmann::json state = nlohmann::json::parse(in);
    state["SaveScript"].erase("path");  // the folder's own name
    // The braces build a JSON array of two, the counters and the videos, so one comparison covers
    // both.
    return {state["SaveScript"], state["videos"]};
  }
  // Every file under a folder and its bytes.
  std::map<std::string, std::string> Files(const std::string& name) const {
    // Keyed by path and sorted, so the order in which the folder is listed cannot make two equal
    // snapshots differ.
    std::map<std::string, std::string> out;
    std::error_code ec;
    // With the error code a missing folder gives an empty map instead of an exception.
    for (const auto& e : fs::recursive_directory_iterator(dir / name, ec)) {
      std::string error;
      if (e.is_regular_file())
        out[fs::relative(e.path(), dir).string()] = *files::Read(e.path().string(), error);
    }
    return out;
  }
  // A channel played for a while: taps on the first video, so the counters and money move.
  void Play(const std::string& data, int taps) {
    std::string script =
        "0 set prefs.PrivacyPolicy 1\n0 set prefs.didTutorial 1\n5 click New\n10 click PublishClip\n"
        "40 click Tile\n42 click Description\n43 text hello world\n45 click Canvas/Composer/Sheet/Publish\n";
    // One tap every third frame from frame 90: 40 taps run from frame 90 to 207. Different counts
    // give channels that can be told apart.
    for (int i = 0; i < taps; ++i) script += std::to_string(90 + i * 3) + " tap 540 960\n";
    Write("play.txt", script);
    // A fatal assertion needs a function that returns void, and it leaves only this helper, not
    // the test that called it.
    ASSERT_EQ(Run("--headless --seed 3 --data-dir " + Path(data) + " --input " + Path("play.txt")), 0)
        << stderrText;
  }

  // Declared before dir, which refers to its path.
  TempDir temp{"plinkora-channel"};
  const fs::path& dir = temp.path;
  std::string stdoutText;
  std::string stderrText;
};

TEST_F(ChannelCommands, AChannelCarriedToAnEmptyFolderIsTheSame) {
  Play("a", 40);
  ASSERT_EQ(Run("--export " + Path("a.plinkora") + " --data-dir " + Path("a")), 0) << stderrText;
  EXPECT_NE(stdoutText.find(Path("a.plinkora")), std::string::npos) << stdoutText;
  ASSERT_EQ(Run("--import " + Path("a.plinkora") + " --data-dir " + Path("b")), 0) << stderrText;
  EXPECT_NE(stdoutText.find("level 1"), std::string::npos) << stdoutText;
  // The two folders are loaded separately, so this holds even if their files differ in bytes.
  EXPECT_EQ(SaveScriptOf("b"), SaveScriptOf("a"));
}

TEST_F(ChannelCommands, ATextCodeCarriesTheChannelToo) {
  Play("a", 25);
  // The code is made in this process from the store on disk, not by --export. PrepareStore comes
  // before Load, and the code is taken only once the load succeeded.
  auto prefs = std::make_unique<PlayerPrefs>(Path("a/prefs"));
  SaveScript::PrepareStore(*prefs);
  Log log;
  std::string error;
  ASSERT_TRUE(prefs->Load(log, error));
  // The line break at the end is part of the test: a code saved as a text file must still be
  // accepted.
  Write("code.txt", ChannelExport::Code(*prefs, 1'800'000'000) + "\n");
  ASSERT_EQ(Run("--import " + Path("code.txt") + " --data-dir " + Path("b")), 0) << stderrText;
  EXPECT_EQ(SaveScriptOf("b"), SaveScriptOf("a"));
}

TEST_F(ChannelCommands, ARefusedImportSaysWhyAndChangesNothing) {
  Play("a", 10);
  Play("b", 30);
  ASSERT_EQ(Run("--export " + Path("a.plinkora") + " --data-dir " + Path("a")), 0) << stderrText;
  std::string error;
  const std::string whole = *files::Read(Path("a.plinkora"), error);
  // Taken after the last run that may write to "b", so any later difference comes from a refused
  // import.
  const auto before = Files("b");
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = whole;
  // Changes one bit in the middle and keeps the length, so a check of the size alone would not
  // notice it.
  flipped[whole.size() / 2] ^= 0x10;
  const Case cases[] = {
      {"cut", whole.substr(0, whole.size() - 7)}, {"a flipped bit", flipped}, {"foreign", "hello"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("bad.plinkora", c.bytes);
    EXPECT_EQ(Run("--import " + Path("bad.plinkora") + " --data-dir " + Path("b")), 1);
    EXPECT_TRUE(stderrText.starts_with("plinkora: Not imported: ")) << stderrText;
    // One line break means the whole reason fits on one line.
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
    // Compares names and bytes, so a file left behind or removed fails as well as a changed one.
    EXPECT_EQ(Files("b"), before);
  }
  EXPECT_EQ(Run("--export " + Path("x.plinkora") + " --data-dir " + Path("empty")), 1);
  EXPECT_NE(stderrText.find("no saved progress"), std::string::npos) << stderrText;
  // Asking for both at once exits with 2, unlike the 1 of an import or export that was tried and
  // refused.
  EXPECT_EQ(Run("--import " + Path("a.plinkora") + " --export " + Path("x")), 2);
}

// The import runs in a child killed at random moments; what is on disk afterwards is the old channel or
// the new one, whole.
TEST_F(ChannelCommands, AnImportKilledAnywhereLeavesTheOldOrTheNewChannel) {
  Play("old", 5);
  Play("new", 60);
  ASSERT_EQ(Run("--export " + Path("new.plinkora") + " --data-dir " + Path("new")), 0);
  const nlohmann::json oldState = SaveScriptOf("old");
  const nlohmann::json newState = SaveScriptOf("new");
  ASSERT_NE(oldState, newState);
  const std::string pristine = Path("pristine");
  // Copied after SaveScriptOf has run on "old", so each round starts from the folder as that run
  // left it.
  fs::copy(Path("old"), pristine, fs::copy_options::recursive);
  // How long a whole import takes here, so the kills spread over it.
  auto start = std::chrono::steady_clock::now();
  // This timed import replaces the channel in "old"; the rounds restore it from the pristine copy.
  ASSERT_EQ(Run("--import " + Path("new.plinkora") + " --data-dir " + Path("old")), 0) << stderrText;
  const auto whole = std::chrono::steady_clock::now() - start;
  std::mt19937 random(7);
  int sawOld = 0, sawNew = 0;
  // At least a dozen rounds, and on until both outcomes were seen (a loaded machine shifts the moment).
  for (int round = 0; round < 80 && (round < 12 || sawOld == 0 || sawNew == 0); ++round) {
    fs::remove_all(Path("old"));
    fs::copy(pristine, Path("old"), fs::copy_options::recursive);
    // Up to twice the measured time: if an import took 30 ms, the kill comes 0 to 60 ms after the
    // fork, and about half the draws lie beyond 30 ms.
    std::uniform_int_distribution<long> after(
        0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
    // Forked directly rather than through Run, because the kill needs the process id of the game
    // and not of a shell.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(PLINKORA_BINARY, PLINKORA_BINARY, "--import", Path("new.plinkora").c_str(), "--data-dir",
            Path("old").c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the destructors and exit handlers copied from the
      // test process.
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(after(random)));
    // If the import has already finished, the child still holds its process id until waitpid, so
    // the signal cannot reach another process.
    kill(child, SIGKILL);
    int status = 0;
    // Wait for the end before looking, so that nothing is still writing when the game opens the
    // folder.
    waitpid(child, &status, 0);
    nlohmann::json now = SaveScriptOf("old");
    SCOPED_TRACE("round " + std::to_string(round));
    if (now == oldState)
      ++sawOld;
    else if (now == newState)
      ++sawNew;
    else
      ADD_FAILURE() << "a mix of the two channels: " << now.dump();
  }
  // Both outcomes were reached, so the kills fell before and after the moment of change.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace plk
