// Kills the game with SIGKILL while it saves in a loop: whatever moment it dies, the files on disk must
// be a complete earlier or later save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "game/VideoFile.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// True once a manifest of a save is on disk.
bool AnySave(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().filename().string().starts_with("manifest.g")) return true;
  return false;
}

TEST(CrashSafety, KilledWhileSavingLeavesWholeFiles) {
  fs::path dir = fs::temp_directory_path() / ("plk-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::mt19937 random(12345);
  const int kKills = 40;
  int saved = 0;
  // How long the game takes to reach its first save here (sanitizers and a busy machine slow start-up);
  // measured on the first run, so later kills land while it saves.
  auto startup = std::chrono::steady_clock::duration::zero();
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE(round);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Frames of 10 s game time: every frame is an auto-save.
      std::string data = dir.string();
      execl(PLINKORA_BINARY, PLINKORA_BINARY, "--headless", "--data-dir", data.c_str(), "--frames",
            "100000000", "--dt", "10", static_cast<char*>(nullptr));
      _exit(127);
    }
    auto begin = std::chrono::steady_clock::now();
    if (round == 0) {
      while (!AnySave(dir) && std::chrono::steady_clock::now() - begin < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      startup = std::chrono::steady_clock::now() - begin;
    }
    std::this_thread::sleep_for(startup + std::chrono::microseconds(random() % 200000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";

    if (!AnySave(dir)) continue;
    // The newest whole save: the store and both files of one generation, every one readable.
    Log log;
    PlayerPrefs prefs((dir / "prefs").string());
    std::string error;
    ASSERT_TRUE(prefs.Load(log, error)) << error;
    EXPECT_TRUE(prefs.HasKey("money") && prefs.HasKey("tookMoney"));
    ++saved;
    for (const char* name : {"data", "recordedVideos"}) {
      const std::string* bytes = prefs.File(name);
      ASSERT_NE(bytes, nullptr) << name;
      std::vector<std::uint8_t> raw(bytes->begin(), bytes->end());
      EXPECT_TRUE(std::string(name) == "data" ? videofile::DecodeVideos(raw, error).has_value()
                                              : videofile::DecodePaths(raw, error).has_value())
          << name << ": " << error;
    }
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, Log::Level::Error) << line.text;
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_FALSE(entry.path().filename().string().find(".bad-") != std::string::npos)
          << "nothing was ever unreadable: " << entry.path();
  }
  EXPECT_GE(saved, kKills / 2) << "most kills must land while the game saves";
  fs::remove_all(dir);
}

// Stopping the game at any moment of its start-up (no frames at all, SIGTERM while it loads, or just
// after) never replaces the saved progress with a new game's defaults.
TEST(CrashSafety, StoppedDuringStartUpKeepsTheSavedProgress) {
  TempDir temp("plk-startup");
  const std::string data = temp.path.string();
  auto run = [&](const std::vector<std::string>& extra) {
    pid_t pid = fork();
    if (pid == 0) {
      std::vector<const char*> argv{PLINKORA_BINARY, "--headless", "--data-dir", data.c_str()};
      for (const std::string& arg : extra) argv.push_back(arg.c_str());
      argv.push_back(nullptr);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      execv(PLINKORA_BINARY, const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    return pid;
  };
  auto progress = [&] {
    Log log;
    PlayerPrefs prefs(temp.File("prefs"));
    std::string error;
    EXPECT_TRUE(prefs.Load(log, error)) << error;
    return std::pair{prefs.GetFloat("money", -1), prefs.GetInt("level", -1)};
  };
  // A saved game with progress worth keeping.
  {
    Log log;
    PlayerPrefs prefs(temp.File("prefs"));
    prefs.SetFloat("money", 50500);
    prefs.SetInt("level", 7);
    prefs.SetInt("tookMoney", 1);
    ASSERT_TRUE(prefs.Flush(&log));
  }
  const auto saved = progress();

  int status = 0;
  pid_t pid = run({"--frames", "0"});
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(progress(), saved) << "--frames 0";

  std::mt19937 random(7);
  for (int attempt = 0; attempt < 20; ++attempt) {
    SCOPED_TRACE("SIGTERM " + std::to_string(attempt));
    pid = run({"--frames", "100000000"});
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    EXPECT_EQ(progress(), saved);
  }
}

}  // namespace
}  // namespace plk
