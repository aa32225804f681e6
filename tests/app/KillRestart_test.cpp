// Kills a game process at random moments while it withdraws salary and credits offline earnings, saving
// after each, and restarts it from what is on disk: every restart must find the state of one whole
// save, never a withdrawal or an offline credit half applied, lost or paid twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "income/OfflineEarnings.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/Content.h"
#include "scene/SceneFactory.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

constexpr float kEarned = 2000;  // unwithdrawn views of each earning step
constexpr float kPaid = 1;       // what withdrawing them pays at the starting rate of $0.5 per thousand
constexpr float kAway = 100;     // seconds away of each offline credit
constexpr float kPerSecond = 10;
constexpr float kCredited = kAway * 0.1f * kPerSecond;

std::string Stamp(int credits) {
  return "2027-01-01T00:00:00 credit " + std::to_string(credits);
}

// Save number n is step n of a fixed cycle: earn, withdraw, offline credit. From n alone follows the
// whole state that save must hold.
int Withdrawals(int n) {
  return (n + 1) / 3;
}
int Credits(int n) {
  return n / 3;
}

// The child: load, then step and save until killed, telling the parent each save that completed.
[[noreturn]] void Play(const std::string& dir, const Content& content, int report) {
  Log log;
  PlayerPrefs prefs(dir + "/prefs");
  std::string error;
  if (!prefs.Load(log, error)) _exit(2);
  SceneSettings settings;
  settings.content = &content;
  settings.dataDirectory = dir;
  std::unique_ptr<Scene> made = MakeGameScene(settings, log, prefs);
  Scene& scene = *made;
  scene.Step(1.0 / 60);
  SaveScript& s = *scene.FindObjectOfType<SaveScript>();
  OfflineEarnings& offline = *scene.FindObjectOfType<OfflineEarnings>();
  if (s.videos.empty()) {  // the first start: a channel of two videos
    s.AddVideo(Video(0, 0, 0, 0, 0, "withdrawn", false, 0));
    s.AddVideo(Video(1, 0, 0, 0, 0, "credited offline", false, 0));
    prefs.SetString(OfflineEarnings::kLastLogin, Stamp(0));
    if (!s.Save()) _exit(3);
  }
  Video& withdrawn = *s.videos[0];
  for (int n = static_cast<int>(s.followers) + 1;; ++n) {
    switch (n % 3) {
      case 1:
        withdrawn.ViewsUnWithdrawed = kEarned;
        break;
      case 2:
        s.money += kPaid;
        withdrawn.ViewsUnWithdrawed = 0;
        break;
      default:
        // What the start-up check does after a time away: views for the newest video, and the stamp.
        // The power is lent for the credit only, so the per-second step of each start adds nothing.
        s.clickPowerPerSec = kPerSecond;
        offline.UpdateUI(kAway);
        s.clickPowerPerSec = 0;
        prefs.SetString(OfflineEarnings::kLastLogin, Stamp(Credits(n)));
        break;
    }
    s.followers = static_cast<float>(n);
    withdrawn.Views = static_cast<float>(n);
    if (!s.Save()) _exit(4);
    if (::write(report, &n, sizeof n) != sizeof n) _exit(5);
  }
}

TEST(KillRestart, EveryRestartFindsOneWholeSave) {
  TempDir temp("plk-killrestart");
  std::string error;
  auto content = Content::Load(PLINKORA_CONTENT_DIR, error);
  ASSERT_TRUE(content) << error;
  content->timeApiUrl.clear();
  for (VideoToChoose& category : content->categories) category.video.clear();

  std::mt19937 random(20261223);
  const int kKills = 200;
  int durable = -1;  // the newest save a child reported complete
  int seen = 0;      // kills that found a save on disk
  int inFlight = 0;  // restarts that found the save that was being written when the kill came
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeEnds[0]);
      Play(temp.path.string(), *content, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    int n = 0;
    if (round % 4 == 3) {
      // Now and then during start-up, whenever that is on this machine.
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    } else {
      // Mostly among the saves: after the first save of this run, at a random moment.
      ASSERT_EQ(::read(pipeEnds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "the child died";
      durable = std::max(durable, n);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
    while (::read(pipeEnds[0], &n, sizeof n) == sizeof n) durable = std::max(durable, n);
    ::close(pipeEnds[0]);

    Log log;
    PlayerPrefs prefs(temp.File("prefs"));
    ASSERT_TRUE(prefs.Load(log, error)) << error;
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, Log::Level::Error) << line.text;
    if (!prefs.File("data")) {
      ASSERT_EQ(durable, -1) << "a completed save vanished";
      continue;
    }
    ++seen;
    const std::string& bytes = *prefs.File("data");
    auto videos = videofile::DecodeVideos({bytes.begin(), bytes.end()}, error);
    ASSERT_TRUE(videos) << error;
    ASSERT_EQ(videos->size(), 2u);
    const int saved = static_cast<int>(prefs.GetFloat("followers"));
    EXPECT_GE(saved, durable) << "a save the game had finished was lost";
    EXPECT_LE(saved, durable + 1) << "only the save being written may be newer";
    if (saved == durable + 1) ++inFlight;
    durable = std::max(durable, saved);
    // One save, not two halves: the counter of both files, the money and the views it moved, the offline
    // views and the stamp they were counted to.
    EXPECT_EQ((*videos)[0].Views, static_cast<float>(saved));
    EXPECT_EQ(prefs.GetInt("videos"), 2);
    EXPECT_EQ(prefs.GetFloat("money"), 25.f + kPaid * static_cast<float>(Withdrawals(saved)))
        << "the first-run gift and what the withdrawals paid";
    EXPECT_EQ((*videos)[0].ViewsUnWithdrawed, saved % 3 == 1 ? kEarned : 0);
    EXPECT_EQ((*videos)[1].ViewsUnWithdrawed, kCredited * static_cast<float>(Credits(saved)));
    EXPECT_EQ(prefs.GetString(OfflineEarnings::kLastLogin), Stamp(Credits(saved)));
    if (HasFailure()) break;
  }
  EXPECT_GE(seen, kKills * 3 / 4 - 1) << "every restart after the first save finds one";
  EXPECT_GE(durable, kKills * 3 / 4) << "each run that was awaited saved at least once";
  RecordProperty("saves", durable);
  RecordProperty("in_flight_saves_found", inFlight);
}

}  // namespace
}  // namespace plk
