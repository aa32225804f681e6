/*
 * Tests how the game finds and loads its video module, and how clips, recording and the camera
 * behave when it is absent. The first tests use the real loader: the built module, files that must
 * be refused, and the list of places searched. The others put a media::ScopedModule in place
 * before creating a player, recorder or camera, which then meets either no module and a given
 * reason, or a module whose decoder the test controls.
 */
#include "platform/media/MediaModule.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/media/Mp4Recorder.h"
#include "platform/media/V4l2Camera.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// Given to ScopedModule as the reason for the missing module; the tests expect it back word for
// word after a prefix that names what failed.
constexpr const char* kMissing = "the video module is not installed (looked for /nowhere/plinkora-ffmpeg.so)";

std::string Clip() {
  return (fs::path(PLINKORA_TEST_DATA) / "tiny.mp4").string();
}

TEST(MediaModuleTest, TheBuiltModuleLoadsOnceWithEveryWorker) {
  media::Preload();  // as the game starts it: the load below meets the one on the preloading thread
  std::string error;
  const media::Module* module = media::Load(error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(module->version, media::kInterfaceVersion);
  EXPECT_NE(module->decodeClip, nullptr);
  EXPECT_NE(module->record, nullptr);
  EXPECT_NE(module->openCamera, nullptr);
  EXPECT_EQ(media::Load(error), module) << "loaded once, then kept";
}

TEST(MediaModuleTest, AFileThatIsNotTheModuleIsRefusedWithItsName) {
  TempDir dir("plinkora-module");
  const std::string text = dir.File("plinkora-ffmpeg.so");
  std::ofstream(text) << "not a library\n";
  Dl_info libc{};
  // Finds the file of the library that holds getpid: a genuine shared library that loads without
  // trouble, so its refusal has to come from a check of its contents. dladdr returns 0 on failure,
  // unlike most C calls.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&::getpid), &libc), 0);
  struct Case {
    const char* name;
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"missing", dir.File("gone.so"), "cannot load"},
      {"not a library", text, "cannot load"},
      {"another library", libc.dli_fname, "is not the game's video module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(media::LoadFrom(c.path, error), nullptr);
    // The message must name the file as well as the reason, since several places may be searched.
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(MediaModuleTest, ItIsLookedForBesideTheExecutableWhereverTheGameRunsFrom) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::vector<std::string> here = media::Candidates();
  TempDir dir("plinkora-module-cwd");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path);
  const std::vector<std::string> elsewhere = media::Candidates();
  // Restored before the first check, so a failing ASSERT cannot leave later tests in a folder that
  // is about to be deleted.
  fs::current_path(before);
  EXPECT_EQ(here, elsewhere);
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(here.back(), (self.parent_path() / media::kFileName).string()) << "the build tree's";
  for (const std::string& path : here) {
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
    // rfind with position 0 tests for a prefix. For an executable /a/build/tests/run, each
    // candidate has to begin with /a/build.
    EXPECT_EQ(path.rfind(self.parent_path().parent_path().string(), 0), 0u) << path;
  }
}

// Without the module the game plays on: clips keep their placeholder, recording and the camera say why.
// A started scene with one player of the test clip.
struct OneClip {
  // The order matters: the scene is built from log and prefs, and the player is created in the
  // scene, which Started() has begun by then.
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 1};
  VideoPlayer& player = Started(scene).CreateObject("Clip").AddComponent<VideoPlayer>();
  OneClip() { player.url = Clip(); }
  static Scene& Started(Scene& s) {
    s.Begin();
    return s;
  }
};

TEST(MediaModuleTest, WithoutTheModuleAPlayerWarnsOnceAndShowsNothing) {
  // Declared before the scene, so it is destroyed after it and the player never sees another
  // module.
  media::ScopedModule none(nullptr, kMissing);
  OneClip one;
  Log& log = one.log;
  Scene& scene = one.scene;
  VideoPlayer& player = one.player;
  scene.Step(1.0 / 30);
  EXPECT_FALSE(player.WaitForFirstFrame(10));
  for (int i = 0; i < 30; ++i) {
    player.Play();  // the game asks again every frame; the clip is not tried again
    scene.Step(1.0 / 30);
  }
  EXPECT_FALSE(player.IsPrepared());
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.FrameIndex(), -1);
  EXPECT_TRUE(player.targetTexture == nullptr || player.targetTexture->rgba.empty());
  EXPECT_EQ(VideoPlayer::OpenDecoders(), 0);
  // Switched on anew, and another panel's player beside it, as swipes bring panels in: no more lines.
  player.SetEnabled(false);
  player.SetEnabled(true);
  VideoPlayer& another = scene.CreateObject("Another").AddComponent<VideoPlayer>();
  another.url = player.url;
  scene.Step(1.0 / 30);
  EXPECT_FALSE(player.WaitForFirstFrame(10));
  EXPECT_FALSE(another.WaitForFirstFrame(10));
  scene.Step(1.0 / 30);
  EXPECT_FALSE(another.IsPrepared());
  // One line for the whole scene, not one for each player, each Play() or each switching on.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, Log::Level::Warning);
  EXPECT_EQ(log.Lines()[0].text, std::string("Video: no clip can play: ") + kMissing);
}

// A worker in the middle of a picture, which it finishes before it looks at `quit`.
struct BusyWorker {
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline bool started = false;
  static inline bool finish = false;
  static inline bool finished = false;

  static void Decode(media::ClipShared&) {
    std::unique_lock lock(mutex);
    started = true;
    changed.notify_all();
    // Stands for the unfinished picture. The wait releases the mutex, and its limit lets a failing
    // test end instead of hanging.
    changed.wait_for(lock, std::chrono::seconds(10), [] { return finish; });
    finished = true;
  }
};

TEST(MediaModuleTest, SwitchingAPlayerOffDoesNotWaitForItsWorkerToFinishAPicture) {
  BusyWorker::started = BusyWorker::finish = BusyWorker::finished = false;  // a repeated run starts afresh
  // Carries the expected version and layout but only a decoder; the recorder and camera entries
  // may be null because this test uses neither.
  const media::Module busy{media::kInterfaceVersion, media::kLayout, &BusyWorker::Decode, nullptr, nullptr};
  media::ScopedModule module(&busy, "");
  OneClip one;
  VideoPlayer& player = one.player;
  player.Prepare();
  {
    // Waits until the worker is inside Decode; switching off earlier would not test the busy case.
    std::unique_lock lock(BusyWorker::mutex);
    ASSERT_TRUE(
        BusyWorker::changed.wait_for(lock, std::chrono::seconds(10), [] { return BusyWorker::started; }));
  }
  player.SetEnabled(false);
  {
    std::lock_guard lock(BusyWorker::mutex);
    // If SetEnabled(false) waited for the worker, Decode would run into its ten-second limit and
    // set finished, and this check would fail.
    EXPECT_FALSE(BusyWorker::finished) << "the switch waited for the picture";
    BusyWorker::finish = true;
  }
  BusyWorker::changed.notify_all();
  // Nothing polls here, so this and the next check count on OpenDecoders() not returning before
  // the closing worker is done.
  EXPECT_EQ(VideoPlayer::OpenDecoders(), 0) << "closed once the picture is done";
  EXPECT_TRUE(BusyWorker::finished);
}

TEST(MediaModuleTest, WithoutTheModuleRecordingAndTheCameraFailWithTheReason) {
  media::ScopedModule none(nullptr, kMissing);
  TempDir dir("plinkora-module-record");
  const std::string file = dir.File("clip.mp4");
  {
    Mp4Recorder recorder(file, {320, 240});
    auto picture = std::make_shared<CameraFrame>();
    picture->width = 320;
    picture->height = 240;
    picture->rgba.assign(320 * 240 * 4, 128);
    // The frame is accepted without a complaint; the failure is told by Finish().
    recorder.CommitFrame(picture, 0);
    std::string error;
    EXPECT_FALSE(recorder.Finish(error));
    EXPECT_EQ(error, std::string("cannot record: ") + kMissing);
    EXPECT_TRUE(recorder.Failed());
    EXPECT_EQ(recorder.WrittenFrames(), 0);
  }
  // Checked after the recorder is destroyed, so its destructor may not leave an empty file either.
  EXPECT_FALSE(fs::exists(file));

  // The device does not exist either, yet the error must give the missing module as the reason.
  V4l2Camera camera({"/dev/video-plinkora-none"});
  std::string error;
  EXPECT_FALSE(camera.Open(640, 480, error));
  EXPECT_EQ(error, std::string("cannot use the camera: ") + kMissing);
  EXPECT_FALSE(camera.IsPlaying());
}

}  // namespace
}  // namespace plk
