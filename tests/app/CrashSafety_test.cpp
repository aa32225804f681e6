// Kills the game with SIGKILL while it saves in a loop: whatever moment it dies, the files on disk must
// be a complete earlier or later save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "game/VideoFile.h"
#include "platform/FileSystem.h"
#include "platform/PlayerPrefs.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// The newest complete copy of a save file: the file itself, or when a kill fell between the two
// renames of a save, its first backup.
// Returns false when no save has reached the disk yet (killed during start-up).
template <typename Check>
bool ExpectComplete(const fs::path& dir, const std::string& name, Check check) {
  std::string path = (dir / name).string();
  std::string chosen = files::Exists(path) ? path : files::BackupPath(path, 1);
  if (!files::Exists(chosen)) return false;
  std::string error;
  auto bytes = files::Read(chosen, error);
  EXPECT_TRUE(bytes) << error;
  if (bytes) {
    EXPECT_TRUE(check(*bytes, error)) << chosen << ": " << error;
  }
  return true;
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
      while (!files::Exists((dir / "data").string()) &&
             std::chrono::steady_clock::now() - begin < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      startup = std::chrono::steady_clock::now() - begin;
    }
    std::this_thread::sleep_for(startup + std::chrono::microseconds(random() % 200000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";

    if (!ExpectComplete(dir, "prefs", [](const std::string& text, std::string& error) {
          std::map<std::string, PlayerPrefs::Value, std::less<>> entries;
          return PlayerPrefs::Parse(text, entries, error) && entries.count("money") &&
                 entries.count("tookMoney");
        }))
      continue;
    ++saved;
    ExpectComplete(dir, "data", [](const std::string& text, std::string& error) {
      return videofile::DecodeVideos(std::vector<std::uint8_t>(text.begin(), text.end()), error).has_value();
    });
    ExpectComplete(dir, "recordedVideos", [](const std::string& text, std::string& error) {
      return videofile::DecodePaths(std::vector<std::uint8_t>(text.begin(), text.end()), error).has_value();
    });
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_FALSE(entry.path().filename().string().find(".bad-") != std::string::npos)
          << "nothing was ever unreadable: " << entry.path();
  }
  EXPECT_GE(saved, kKills / 2) << "most kills must land while the game saves";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plk
