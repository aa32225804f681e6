#include "platform/media/VideoPlayer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/media/Ffmpeg.h"
#include "platform/media/HalfSize.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 30;

// The clips are 1 s of testsrc2 at 10 fps: colour bars along the bottom, a picture that moves every frame.
std::string Clip(const char* name) {
  return (fs::path(PLINKORA_TEST_DATA) / name).string();
}

// A scene with players in it, stepped like the game steps it.
struct Stage {
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 1};

  Stage() { scene.Begin(); }
  VideoPlayer& Add(const std::string& url, bool playOnAwake = true) {
    auto& player = scene.CreateObject("Clip").AddComponent<VideoPlayer>();
    player.url = url;
    player.playOnAwake = playOnAwake;
    return player;
  }
  // Starts the players (playing those that play on awake, preparing the others) and lets an update
  // show their first frames; their clocks start at that update.
  // Headless, a playing player shows its first frame in the update that opened it; one that only
  // prepares does so in the next.
  bool ShowFirstFrames(const std::vector<VideoPlayer*>& players) {
    scene.Step(kFrame);
    bool another = false;
    for (VideoPlayer* player : players) {
      if (player->IsPrepared()) continue;
      if (!player->IsPlaying()) player->Prepare();
      if (!player->WaitForFirstFrame(10)) return false;
      another = true;
    }
    if (another) scene.Step(kFrame);
    for (VideoPlayer* player : players)
      if (!player->IsPrepared()) return false;
    return true;
  }
  bool ShowFirstFrame(VideoPlayer& player) { return ShowFirstFrames({&player}); }
  void Run(int steps, double dt = kFrame) {
    for (int i = 0; i < steps; ++i) scene.Step(dt);
  }
};

// testsrc2's bars, left to right, on the bottom row: catches swapped channels and a wrong row stride.
void ExpectColourBars(const Texture& texture) {
  struct Bar {
    const char* name;
    bool r, g, b;
  };
  const Bar bars[] = {{"red", 1, 0, 0},  {"green", 0, 1, 0},   {"yellow", 1, 1, 0},
                      {"blue", 0, 0, 1}, {"magenta", 1, 0, 1}, {"cyan", 0, 1, 1}};
  const int y = texture.height - 2;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(bars[i].name);
    const int x = (2 * i + 1) * texture.width / 12;
    const std::uint8_t* p = &texture.rgba[(static_cast<std::size_t>(y) * texture.width + x) * 4];
    const auto level = [](std::uint8_t v, bool on) { return on ? v > 170 : v < 80; };
    EXPECT_TRUE(level(p[0], bars[i].r) && level(p[1], bars[i].g) && level(p[2], bars[i].b))
        << "at x " << x << ": " << int{p[0]} << "," << int{p[1]} << "," << int{p[2]};
    EXPECT_EQ(p[3], 255);
  }
}

TEST(VideoPlayerTest, FirstFrameReachesTheTextureAtTheClipsSize) {
  struct Case {
    const char* file;
    int width;
    int height;
  };
  // 90 is not a multiple of 16: the scaler writes past the end of such rows.
  for (const Case& c : {Case{"tiny.mp4", 64, 96}, Case{"odd.mp4", 90, 160}}) {
    SCOPED_TRACE(c.file);
    Stage stage;
    auto texture = std::make_shared<Texture>();
    VideoPlayer& player = stage.Add(Clip(c.file), false);
    player.targetTexture = texture;
    player.Prepare();
    EXPECT_FALSE(player.IsPrepared()) << "only an update takes the first frame";
    ASSERT_TRUE(stage.ShowFirstFrame(player));

    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.targetTexture, texture);
    EXPECT_EQ(texture->width, c.width);
    EXPECT_EQ(texture->height, c.height);
    ASSERT_EQ(texture->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    EXPECT_EQ(player.FrameIndex(), 0);
    EXPECT_NEAR(player.Length(), 1.0, 0.05);
    ExpectColourBars(*texture);

    const std::uint64_t version = texture->version;
    stage.Run(10);
    EXPECT_EQ(texture->version, version) << "a prepared player that does not play keeps its frame";

    // The worker decodes a few frames ahead, then waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.QueuedFrames() < 4 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(player.QueuedFrames(), 4);
  }
}

// In a window the first pictures would come at the clip's own size, which the window only shrinks: until
// it has laid the picture out, the worker decodes a single frame ahead instead of a queue of them.
TEST(VideoPlayerTest, InAWindowOneFrameIsDecodedAheadUntilTheShownSizeIsKnown) {
  Stage stage;
  stage.scene.realTime = true;
  VideoPlayer& player = stage.Add(Clip("tiny.mp4"), false);
  player.Prepare();
  auto waitFor = [&](int frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.QueuedFrames() < frames && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  waitFor(1);
  ASSERT_EQ(player.QueuedFrames(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(player.QueuedFrames(), 1) << "no queue of pictures at their own size";

  player.targetTexture->shownHeight = 48;  // laid out by the window
  stage.scene.Step(kFrame);                // hands the size over and takes the first picture
  EXPECT_TRUE(player.IsPrepared());
  waitFor(4);
  EXPECT_EQ(player.QueuedFrames(), 4);
}

// A clip that drops late frames, in a window that has not reported the size it shows the clip at (the
// worker then keeps a single picture ready): it still moves on instead of freezing on its first picture.
TEST(VideoPlayerTest, InAWindowADroppingClipMovesOnBeforeItsShownSizeIsKnown) {
  Stage stage;
  stage.scene.realTime = true;
  VideoPlayer& player = stage.Add(Clip("tiny.mp4"));
  player.skipOnDrop = true;
  player.isLooping = true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (player.FrameIndex() < 3 && std::chrono::steady_clock::now() < until) {
    stage.scene.Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  EXPECT_TRUE(player.IsPrepared());
  EXPECT_GE(player.FrameIndex(), 3) << "frozen on its first picture";
  EXPECT_LE(player.targetTexture->shownHeight, 0) << "no size was reported meanwhile";
}

TEST(VideoPlayerTest, FramesFollowGameTime) {
  struct Case {
    const char* name;
    double dt;
    bool skipOnDrop;
    int steps;
    std::int64_t frame;
    std::int64_t dropped;
    double time;
  };
  const Case cases[] = {
      {"30 Hz game", 1.0 / 30, false, 15, 5, 0, 0.5},
      {"60 Hz game", 1.0 / 60, false, 30, 5, 0, 0.5},
      {"4 Hz game shows every frame, slowing the clip", 0.25, false, 2, 2, 0, 0.2},
      {"4 Hz game drops the late frames", 0.25, true, 2, 5, 3, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    VideoPlayer& player = stage.Add(Clip("tiny.mp4"));
    player.skipOnDrop = c.skipOnDrop;
    ASSERT_TRUE(stage.ShowFirstFrame(player));
    const std::vector<std::uint8_t> first = player.targetTexture->rgba;
    const std::uint64_t version = player.targetTexture->version;

    stage.Run(c.steps, c.dt);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.FrameIndex(), c.frame);
    EXPECT_EQ(player.DroppedFrames(), c.dropped);
    EXPECT_NEAR(player.Time(), c.time, 1e-6);
    EXPECT_EQ(player.targetTexture->version - version, static_cast<std::uint64_t>(c.frame - c.dropped))
        << "each shown frame is written once";
    EXPECT_NE(player.targetTexture->rgba, first);
  }
}

TEST(VideoPlayerTest, LoopingWrapsAfterTheClipAndKeepsDelivering) {
  Stage stage;
  VideoPlayer& player = stage.Add(Clip("tiny.mp4"));
  ASSERT_TRUE(stage.ShowFirstFrame(player));
  const std::vector<std::uint8_t> first = player.targetTexture->rgba;
  const std::uint64_t version = player.targetTexture->version;

  stage.Run(30);
  EXPECT_EQ(player.FrameIndex(), 0);
  EXPECT_EQ(player.targetTexture->rgba, first);
  EXPECT_NEAR(player.Time(), 0, 1e-3);
  EXPECT_EQ(player.targetTexture->version - version, 10u);

  stage.Run(75);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.FrameIndex(), 5);
  EXPECT_EQ(player.targetTexture->version - version, 35u) << "ten frames a second, every loop";
}

TEST(VideoPlayerTest, WithoutLoopingStopsAtTheEndAndPlayStartsOver) {
  Stage stage;
  VideoPlayer& player = stage.Add(Clip("tiny.mp4"));
  player.isLooping = false;
  ASSERT_TRUE(stage.ShowFirstFrame(player));

  stage.Run(29);
  EXPECT_TRUE(player.IsPlaying()) << "the last frame lasts until 1 s";
  EXPECT_EQ(player.FrameIndex(), 9);
  stage.Run(1);
  EXPECT_FALSE(player.IsPlaying());
  const std::uint64_t version = player.targetTexture->version;
  stage.Run(10);
  EXPECT_EQ(player.targetTexture->version, version);
  EXPECT_EQ(player.FrameIndex(), 9) << "the last frame stays";

  player.Play();
  stage.Run(1);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.FrameIndex(), 0);

  // Looping switched on after the decoder already met the end still wraps.
  stage.Run(28);
  player.isLooping = true;
  stage.Run(3);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.FrameIndex(), 0);
}

TEST(VideoPlayerTest, StopRewindsToTheStart) {
  Stage stage;
  VideoPlayer& player = stage.Add(Clip("tiny.mp4"));
  ASSERT_TRUE(stage.ShowFirstFrame(player));
  stage.Run(15);
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  const std::uint64_t version = player.targetTexture->version;
  stage.Run(10);
  EXPECT_EQ(player.targetTexture->version, version);
  EXPECT_EQ(player.FrameIndex(), 5);

  player.Play();
  stage.Run(1);
  EXPECT_EQ(player.FrameIndex(), 0);
  stage.Run(3);
  EXPECT_EQ(player.FrameIndex(), 1);
}

TEST(VideoPlayerTest, PlayerWithoutUrlStaysIdleAndQuiet) {
  Stage stage;
  VideoPlayer& player = stage.Add("");
  stage.Run(2);
  player.Prepare();
  EXPECT_FALSE(player.WaitForFirstFrame(0));
  stage.Run(2);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsPrepared());
  EXPECT_TRUE(stage.log.Lines().empty());
}

class VideoPlayerBadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("plk_video_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const char* name, const std::string& bytes) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string Prefix(std::size_t bytes) {
    std::ifstream in(Clip("tiny.mp4"), std::ios::binary);
    std::string data(bytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    return data;
  }
  // Half a second of silence as 8 kHz 8-bit PCM: a real media file with no picture.
  static std::string Wave() {
    const auto le = [](std::uint32_t v, int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
      return s;
    };
    const std::uint32_t samples = 4000;
    return "RIFF" + le(36 + samples, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
           le(8000, 4) + le(1, 2) + le(8, 2) + "data" + le(samples, 4) + std::string(samples, '\x80');
  }

  fs::path dir;
};

TEST_F(VideoPlayerBadFileTest, FileThatCannotPlayWarnsOnceAndNeverPrepares) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
    const char* reason;  // what the warning must say after the path, or empty for any reason
  };
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
  const std::string tiny = Clip("tiny.mp4");
  const Case cases[] = {
      {"missing file", [&] { return (dir / "absent.mp4").string(); }, "No such file or directory"},
      {"empty file", [&] { return Write("empty.mp4", ""); }, ""},
      {"not a video", [&] { return Write("noise.mp4", noise); }, ""},
      // sound.mp4: half a second of a sine tone in AAC, no video track.
      {"MP4 of sound only", [] { return Clip("sound.mp4"); }, "no video stream"},
      // Only the MP4 reader ever opens a clip: tiny.mkv holds tiny.mp4's pictures in another container.
      {"a video in another container", [] { return Clip("tiny.mkv"); }, "Invalid data found"},
      {"sound in another container", [&] { return Write("sound.wav", Wave()); }, "Invalid data found"},
      // A path from the save is a file's name, never a protocol of FFmpeg's.
      {"concatenated files", [&] { return "concat:" + tiny + "|" + tiny; }, "No such file or directory"},
      {"a web address", [] { return std::string("http://127.0.0.1:9/clip.mp4"); },
       "No such file or directory"},
      {"part of a file", [&] { return "subfile,,start,0,end,0,,:" + tiny; }, "No such file or directory"},
      {"a file address", [&] { return "file:" + tiny; }, "No such file or directory"},
      // tiny.mp4 keeps its index first and its first picture in bytes 994 to 2846.
      {"index cut short", [&] { return Write("header.mp4", Prefix(600)); }, ""},
      {"first picture cut short", [&] { return Write("cut.mp4", Prefix(1500)); },
       "no picture could be decoded"},
      // before-start.mp4, found by the fuzzer: its pictures decode, every one stamped before the clip's
      // start, so a pass from the top reaches none; the player once looped over it for ever.
      {"every picture before the start", [] { return Clip("before-start.mp4"); },
       "no picture is stamped at or after its start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    VideoPlayer& player = stage.Add(c.make());
    stage.scene.Step(kFrame);
    EXPECT_FALSE(player.WaitForFirstFrame(10));
    stage.Run(30);
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    // The game asks again every frame while a player is not playing: the file is not retried.
    for (int i = 0; i < 30; ++i) {
      player.Play();
      stage.Run(1);
    }
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(stage.log.Lines().size(), 1u);
    // Switched on anew, it tries once more.
    player.SetEnabled(false);
    player.SetEnabled(true);
    player.Play();
    EXPECT_FALSE(player.WaitForFirstFrame(10));
    stage.Run(30);
    EXPECT_FALSE(player.IsPrepared());

    const std::string opening = "Video: cannot open " + player.url + ": ";
    ASSERT_EQ(stage.log.Lines().size(), 2u) << "one warning for each attempt";
    for (const Log::Line& line : stage.log.Lines()) {
      EXPECT_EQ(line.level, Log::Level::Warning);
      EXPECT_EQ(line.text.rfind(opening, 0), 0u) << line.text;
      EXPECT_GT(line.text.size(), opening.size()) << "the warning gives a reason";
      EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
    }
  }
}

// tiny.mp4's pictures in file order show frames 0, 2, 1, 4, 3, ...; the fourth lies in bytes 3293 to 3603.
TEST_F(VideoPlayerBadFileTest, CutShortClipPlaysWhatItHoldsWithOneWarning) {
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  for (const Case& c : {Case{"inside a picture", 3500}, Case{"where a picture ends", 3293}}) {
    SCOPED_TRACE(c.name);
    Stage stage;
    VideoPlayer& player = stage.Add(Write("three.mp4", Prefix(c.bytes)));
    ASSERT_TRUE(stage.ShowFirstFrame(player));
    std::int64_t highest = 0;
    for (int i = 0; i < 90; ++i) {
      stage.Run(1);
      highest = std::max(highest, player.FrameIndex());
      ASSERT_GE(player.FrameIndex(), 0);
    }
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(highest, 2) << "three whole pictures survive the cut, and the clip loops over them";
    ASSERT_EQ(stage.log.Lines().size(), 1u);
    EXPECT_NE(stage.log.Lines()[0].text.find("Video: " + player.url + " is damaged"), std::string::npos)
        << stage.log.Lines()[0].text;
  }
}

TEST(VideoPlayerTest, SwitchingOffReleasesMemoryAndSwitchingOnResumes) {
  struct Case {
    const char* name;
    bool playing;
    std::int64_t resumedFrame;
  };
  for (const Case& c : {Case{"playing", true, 5}, Case{"prepared only", false, 0}}) {
    SCOPED_TRACE(c.name);
    Stage stage;
    VideoPlayer& player = stage.Add(Clip("odd.mp4"), c.playing);
    ASSERT_TRUE(stage.ShowFirstFrame(player));
    stage.Run(15);
    const std::vector<std::uint8_t> shown = player.targetTexture->rgba;

    player.SetEnabled(false);
    EXPECT_EQ(player.targetTexture->rgba.capacity(), 0u);
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.WaitForFirstFrame(0)) << "a switched-off player holds no decoder";
    stage.Run(30);
    EXPECT_EQ(player.targetTexture->rgba.capacity(), 0u);

    player.SetEnabled(true);
    ASSERT_TRUE(player.WaitForFirstFrame(10));
    stage.Run(1);
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_EQ(player.IsPlaying(), c.playing);
    EXPECT_EQ(player.FrameIndex(), c.resumedFrame);
    EXPECT_EQ(player.targetTexture->rgba, shown) << "it comes back where it was";
    stage.Run(3);
    EXPECT_EQ(player.FrameIndex(), c.resumedFrame + (c.playing ? 1 : 0));
  }
}

// A feed moves its few players between videos: the clip a switched-off player stood at goes on, in
// another player, from that very frame; a cue of another clip, or none, starts that player afresh.
TEST(VideoPlayerTest, ACueHandsAClipToAnotherPlayerWhereItStood) {
  Stage stage;
  VideoPlayer& first = stage.Add(Clip("odd.mp4"));
  ASSERT_TRUE(stage.ShowFirstFrame(first));
  stage.Run(15);
  const std::int64_t stoodAt = first.FrameIndex();
  ASSERT_GT(stoodAt, 0);
  const std::vector<std::uint8_t> shown = first.targetTexture->rgba;
  first.SetEnabled(false);
  const VideoPlayer::Cue cue = first.Parked();
  EXPECT_TRUE(cue.open);
  EXPECT_TRUE(cue.playing);

  struct Case {
    const char* name;
    VideoPlayer::Cue cue;
    std::int64_t frame;
  };
  const Case cases[] = {
      {"the same clip", cue, stoodAt},
      {"no cue", {}, 0},
      {"another clip's cue", {Clip("tiny.mp4"), 0.5, true, true}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoPlayer& second = stage.Add(Clip("odd.mp4"));
    second.enabled = false;
    stage.Run(1);
    second.Resume(c.cue);
    second.SetEnabled(true);
    if (!second.IsPlaying()) second.Play();
    ASSERT_TRUE(second.WaitForFirstFrame(10));
    stage.Run(1);
    EXPECT_EQ(second.FrameIndex(), c.frame);
    if (c.frame == stoodAt) {
      EXPECT_EQ(second.targetTexture->rgba, shown);
    }
    stage.scene.DestroyImmediate(second.Object());
  }
}

// A player that starts in the middle of a clip (B-frames reordered, pictures before the target skipped)
// shows for every frame the very picture a player from the start shows, and the frame its time gives,
// across loops.
TEST(VideoPlayerTest, APlayerStartedMidClipShowsThePicturesOfOneFromTheStart) {
  Stage stage;
  VideoPlayer& whole = stage.Add(Clip("tiny.mp4"));
  ASSERT_TRUE(stage.ShowFirstFrame(whole));
  std::map<std::int64_t, std::vector<std::uint8_t>> pictures;
  for (int step = 0; step < 30; ++step) {
    pictures[whole.FrameIndex()] = whole.targetTexture->rgba;
    stage.Run(1);
  }
  ASSERT_EQ(pictures.size(), 10u);
  stage.scene.DestroyImmediate(whole.Object());

  VideoPlayer& middle = stage.Add(Clip("tiny.mp4"), false);
  middle.enabled = false;
  stage.Run(1);
  middle.Resume({middle.url, 0.45, true, true});
  middle.SetEnabled(true);
  ASSERT_TRUE(middle.WaitForFirstFrame(10));
  stage.Run(1);
  EXPECT_EQ(middle.FrameIndex(), 4);
  std::int64_t previous = middle.FrameIndex();
  int loops = 0;
  for (int step = 0; step < 75; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(middle.FrameIndex(), static_cast<std::int64_t>(middle.Time() * 10 + 1e-6));
    ASSERT_EQ(middle.targetTexture->rgba, pictures[middle.FrameIndex()]);
    if (middle.FrameIndex() < previous) ++loops;
    previous = middle.FrameIndex();
    stage.Run(1);
  }
  EXPECT_EQ(loops, 2);
  EXPECT_TRUE(stage.log.Lines().empty());
}

// Each clip the game ships opens, plays to its end without a warning and starts over.
TEST(VideoPlayerTest, EveryStockClipPlaysToItsEndAndLoops) {
  std::vector<fs::path> clips;
  for (const auto& entry :
       fs::directory_iterator(fs::path(PLINKORA_CONTENT_DIR).parent_path() / "assets/clips"))
    if (entry.path().extension() == ".mp4") clips.push_back(entry.path());
  ASSERT_GE(clips.size(), 15u);
  // All at once, each on its own worker, cued near the end of its 6 s at 30 frames a second.
  Stage stage;
  std::vector<VideoPlayer*> players;
  for (const fs::path& clip : clips) {
    VideoPlayer& player = stage.Add(clip.string(), false);
    player.enabled = false;
    player.targetTexture = std::make_shared<Texture>();
    player.targetTexture->shownHeight = 96;  // as small as a window could show it: less to convert
    players.push_back(&player);
  }
  stage.Run(1);
  for (VideoPlayer* player : players) {
    player->Resume({player->url, 5.8, true, true});
    player->SetEnabled(true);
  }
  for (VideoPlayer* player : players) ASSERT_TRUE(player->WaitForFirstFrame(20)) << player->url;
  stage.Run(1);
  for (VideoPlayer* player : players) {
    SCOPED_TRACE(player->url);
    EXPECT_NEAR(player->Length(), 6, 1e-3);
    EXPECT_EQ(player->FrameIndex(), 174);
    EXPECT_EQ(player->targetTexture->height, 96);
  }
  stage.Run(5);
  for (VideoPlayer* player : players) EXPECT_EQ(player->FrameIndex(), 179) << player->url;
  stage.Run(2);
  for (VideoPlayer* player : players)
    EXPECT_EQ(player->FrameIndex(), 1) << player->url << ": over the end and from the start again";
  for (const Log::Line& line : stage.log.Lines()) ADD_FAILURE() << line.text;
}

// A window that shows the clip smaller than its own size gets pictures of that size from the worker;
// a larger or unknown size leaves them at the clip's own.
TEST(VideoPlayerTest, PicturesComeAtTheSizeTheyAreShownAtWhenThatIsSmaller) {
  struct Case {
    const char* name;
    const char* file;
    int shownWidth, shownHeight;
    int width, height;
  };
  const Case cases[] = {
      {"not shown yet", "tiny.mp4", 0, 0, 64, 96},
      {"half", "tiny.mp4", 32, 48, 32, 48},
      {"only the height known", "tiny.mp4", 0, 48, 32, 48},
      {"only a height larger than its own", "tiny.mp4", 0, 200, 64, 96},
      {"another shape", "tiny.mp4", 60, 20, 60, 20},
      {"larger", "tiny.mp4", 128, 192, 64, 96},
      {"one side larger", "tiny.mp4", 32, 200, 64, 96},
      {"rows the scaler overruns", "odd.mp4", 45, 80, 45, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    auto texture = std::make_shared<Texture>();
    texture->shownWidth = c.shownWidth;
    texture->shownHeight = c.shownHeight;
    VideoPlayer& player = stage.Add(Clip(c.file));
    player.targetTexture = texture;
    ASSERT_TRUE(stage.ShowFirstFrame(player));
    stage.Run(4);
    EXPECT_EQ(texture->width, c.width);
    EXPECT_EQ(texture->height, c.height);
    ASSERT_EQ(texture->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    ExpectColourBars(*texture);
  }

  // Shown smaller while it plays: the frames already decoded come as they are, the next at the new size.
  Stage stage;
  VideoPlayer& player = stage.Add(Clip("tiny.mp4"));
  ASSERT_TRUE(stage.ShowFirstFrame(player));
  Texture& texture = *player.targetTexture;
  EXPECT_EQ(texture.width, 64);
  texture.shownWidth = 16;
  texture.shownHeight = 24;
  stage.Run(30);
  EXPECT_EQ(texture.width, 16);
  EXPECT_EQ(texture.height, 24);
  ASSERT_EQ(texture.rgba.size(), 16u * 24 * 4);
  texture.shownWidth = 0;
  texture.shownHeight = 0;
  stage.Run(30);
  EXPECT_EQ(texture.width, 64) << "back at its own size";
  ExpectColourBars(texture);
}

// A halved picture is worked out a band of rows at a time, to hold a few rows rather than a whole
// own-size copy: it must come out exactly as halving the whole own-size picture does.
TEST(VideoPlayerTest, AHalvedPictureIsTheHalfOfTheWholePicture) {
  for (const char* file : {"tiny.mp4", "odd.mp4"}) {
    SCOPED_TRACE(file);
    Stage stage;
    VideoPlayer& whole = stage.Add(Clip(file));
    VideoPlayer& half = stage.Add(Clip(file));
    half.targetTexture = std::make_shared<Texture>();
    ASSERT_TRUE(stage.ShowFirstFrames({&whole, &half}));
    half.targetTexture->shownWidth = whole.targetTexture->width / 2;
    half.targetTexture->shownHeight = whole.targetTexture->height / 2;
    int compared = 0;
    for (int step = 0; step < 90; ++step) {
      stage.Run(1);
      const Texture& in = *whole.targetTexture;
      if (half.targetTexture->width != in.width / 2 || half.FrameIndex() != whole.FrameIndex()) continue;
      std::vector<std::uint8_t> want(static_cast<std::size_t>(in.width / 2) * (in.height / 2) * 4);
      HalveRgba(in.rgba.data(), in.width, in.height, in.width * 4, want.data());
      ASSERT_EQ(half.targetTexture->rgba, want) << "frame " << half.FrameIndex();
      ++compared;
    }
    EXPECT_GT(compared, 3) << "the halved player showed the frames the whole one did";
  }
}

// The worker waits in different places (opening, a full queue, the end of a clip); taking the player
// away from each must stop it without a hang, a race or a leak, while the game keeps running.
TEST(VideoPlayerTest, RemovingPlayersMidDecodeIsClean) {
  enum class When { Opening, QueueFull, AtTheEnd };
  enum class How { Destroy, SceneGoes };
  struct Case {
    const char* name;
    When when;
    How how;
  };
  const Case cases[] = {
      {"destroyed while opening", When::Opening, How::Destroy},
      {"destroyed with a full queue", When::QueueFull, How::Destroy},
      {"destroyed at the end", When::AtTheEnd, How::Destroy},
      {"scene gone while opening", When::Opening, How::SceneGoes},
      {"scene gone with a full queue", When::QueueFull, How::SceneGoes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stage = std::make_unique<Stage>();
    std::vector<VideoPlayer*> players;
    std::vector<std::shared_ptr<Texture>> textures;
    for (const char* file : {"tiny.mp4", "odd.mp4", "tiny.mp4"}) {
      VideoPlayer& player = stage->Add(Clip(file));
      player.isLooping = c.when != When::AtTheEnd;
      players.push_back(&player);
    }
    if (c.when == When::Opening) {
      stage->scene.Step(kFrame);
    } else {
      ASSERT_TRUE(stage->ShowFirstFrames(players));
      // Long enough for the workers to fill their queues.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (c.when == When::AtTheEnd) stage->Run(31);
      for (VideoPlayer* player : players) EXPECT_EQ(player->IsPlaying(), c.when != When::AtTheEnd);
    }
    for (VideoPlayer* player : players) textures.push_back(player->targetTexture);

    if (c.how == How::Destroy) {
      for (VideoPlayer* player : players) stage->scene.Destroy(player->Object());
      stage->Run(2);
      EXPECT_TRUE(stage->scene.FindObjectsOfType<VideoPlayer>().empty());
      EXPECT_TRUE(stage->log.Lines().empty());
    }
    std::vector<std::uint64_t> versions;
    for (const auto& texture : textures) versions.push_back(texture->version);
    stage.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (std::size_t i = 0; i < textures.size(); ++i) EXPECT_EQ(textures[i]->version, versions[i]);
  }
}

// A player closed right after it opened, while its worker may not have begun, is closed in the background
// all the same and leaves no decoder open.
TEST(VideoPlayerTest, APlayerClosedAsSoonAsItOpensEndsCleanly) {
  Stage stage;
  for (int i = 0; i < 30; ++i) {
    VideoPlayer& player = stage.Add(Clip(i % 2 ? "odd.mp4" : "tiny.mp4"), false);
    stage.scene.Step(kFrame);
    player.Prepare();
    stage.scene.DestroyImmediate(player.Object());
  }
  EXPECT_EQ(VideoPlayer::OpenDecoders(), 0);
  EXPECT_TRUE(stage.log.Lines().empty());
}

// A worker held up inside its file (a named pipe that gives the start of a clip and then nothing, as a
// hung disk would) does not hold up the switch: the player lets go at once, and the decoder closes once
// the file gives way.
TEST_F(VideoPlayerBadFileTest, SwitchingAPlayerOffDoesNotWaitForItsWorker) {
  const std::string pipe = (dir / "slow.mp4").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  Stage stage;
  VideoPlayer& player = stage.Add(pipe, false);
  stage.Run(1);
  player.Prepare();
  // The write end opens once the worker holds the read end.
  int fd = -1;
  for (int i = 0; i < 20000 && fd < 0; ++i) {
    fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(fd, 0) << "the worker never opened its file";
  // A worker that lets go of the file early must not end the test with SIGPIPE.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  const std::string start = Prefix(600);
  ASSERT_EQ(::write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
  int unread = 1;
  for (int i = 0; i < 20000 && unread > 0 && ::ioctl(fd, FIONREAD, &unread) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(unread, 0) << "the worker read the start of the clip and waits for the rest";

  std::mutex mutex;
  std::condition_variable changed;
  bool switchedOff = false;
  bool releasedByTimeout = false;
  // Ends the file once the switch is done, or after a long wait should the switch hang on the worker.
  std::thread file([&] {
    std::unique_lock lock(mutex);
    releasedByTimeout = !changed.wait_for(lock, std::chrono::seconds(20), [&] { return switchedOff; });
    ::close(fd);
  });
  player.SetEnabled(false);
  {
    std::lock_guard lock(mutex);
    switchedOff = true;
  }
  changed.notify_all();
  file.join();
  std::signal(SIGPIPE, previous);
  EXPECT_FALSE(releasedByTimeout) << "the switch waited for the worker";
  EXPECT_EQ(VideoPlayer::OpenDecoders(), 0) << "closed once the file gave way";
  EXPECT_TRUE(stage.log.Lines().empty()) << "a player switched off says nothing of its file";
}

// FFmpeg's own complaints about a cut clip reach the game's log as lines, never the console.
TEST(VideoPlayerTest, FfmpegsOwnOutputGoesToTheLogNotTheConsole) {
  TempDir dir("plk-ffmpeg-log");
  std::ifstream in(Clip("tiny.mp4"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The header without its index: the demuxer says so through av_log.
  std::ofstream(dir.File("cut.mp4"), std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  media::TakeFfmpegLines();
  Stage stage;
  ::testing::internal::CaptureStderr();
  VideoPlayer& player = stage.Add(dir.File("cut.mp4"));
  stage.Run(1);
  player.WaitForFirstFrame(10);
  stage.Run(1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  auto lines = media::TakeFfmpegLines();
  ASSERT_FALSE(lines.empty());
  for (const auto& [level, text] : lines) {
    EXPECT_TRUE(text.starts_with("ffmpeg: ")) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "whole lines, one each";
    EXPECT_EQ(level, Log::Level::Info) << text;
  }
  EXPECT_TRUE(media::TakeFfmpegLines().empty()) << "each line is taken once";
}

}  // namespace
}  // namespace plk
