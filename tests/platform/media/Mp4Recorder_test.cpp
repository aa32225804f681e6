/*
 * Records pictures from a synthetic camera to MP4 files, then checks the result with ffprobe,
 * which must be installed, or by playing it in a scene. Pictures go from the camera to CommitFrame
 * with a time from the recording clock, and Finish must succeed before the file is inspected.
 * Recorders built with waitWhenFull are expected to keep the pictures they are given, while the
 * one without it must drop and count what does not fit. The last test covers the camera alone.
 */
#include "platform/media/Mp4Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SyntheticCamera.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

constexpr double kFrame = 1.0 / 30;

// Returns what the command writes to standard output; the exit status is ignored, and a command
// that cannot be started gives an empty string.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// What ffprobe reads from a file: the streams' kinds, codec and pixel format, the length, and the
// presentation time of every packet in frame units.
struct Probe {
  std::vector<std::string> streams;
  std::string codec;
  std::string pixelFormat;
  double duration = 0;
  std::vector<long> pts;

  explicit Probe(const std::string& file) {
    std::istringstream s(Run(
        "ffprobe -v error -show_entries stream=codec_type,codec_name,pix_fmt -of csv=p=0 '" + file + "'"));
    // ffprobe prints the fields in its own order, name before kind, whatever order the command
    // asks for. With several streams, codec and pixelFormat keep the last one's.
    for (std::string line; std::getline(s, line);) {
      streams.push_back(line);
      std::istringstream fields(line);
      std::string kind;
      std::getline(fields, codec, ',');
      std::getline(fields, kind, ',');
      std::getline(fields, pixelFormat, ',');
      streams.back() = kind;
    }
    // The leading 0 keeps std::stod from throwing when ffprobe prints nothing; it does not change
    // a real value, as 02.5 is still 2.5.
    duration =
        std::stod("0" + Run("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file + "'"));
    std::istringstream p(
        Run("ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 '" + file + "'"));
    for (std::string line; std::getline(p, line);)
      if (!line.empty()) pts.push_back(std::lround(std::stod(line) / kFrame));
    // Packets come in decode order, which with B-frames is not the order of showing.
    std::sort(pts.begin(), pts.end());
  }
};

// Records from the test picture at the game's 60 frames a second, the recording clock standing still
// while paused, as the camera screen does.
struct Session {
  SyntheticCamera camera{320, 240};
  // Game time runs on through a pause; `recorded` stands still, and it is what stamps the
  // pictures.
  double now = 0;
  double recorded = 0;

  void Record(Mp4Recorder& recorder, double seconds, bool paused) {
    // The small margin keeps rounding in the sum of sixtieths from adding a step: 1.5 seconds must
    // make 90.
    for (double end = now + seconds; now < end - 1e-9; now += 1.0 / 60) {
      if (camera.DidUpdateThisFrame(now) && !paused) recorder.CommitFrame(camera.Frame(), recorded);
      if (!paused) recorded += 1.0 / 60;
    }
  }
};

TEST(Mp4RecorderTest, WritesH264WithoutSoundAndWithoutAGapAcrossAPause) {
  TempDir dir("plinkora-mp4");
  std::string error;
  Session session;
  ASSERT_TRUE(session.camera.Open(1280, 1280, error));
  Mp4Recorder recorder(dir.File("clip.mp4"), {.width = 320, .height = 240, .waitWhenFull = true});
  session.Record(recorder, 1.5, false);
  session.Record(recorder, 2, true);
  session.Record(recorder, 1, false);
  ASSERT_TRUE(recorder.Finish(error)) << error;
  EXPECT_EQ(recorder.DroppedFrames(), 0);

  Probe probe(dir.File("clip.mp4"));
  EXPECT_EQ(probe.streams, std::vector<std::string>{"video"});
  EXPECT_EQ(probe.codec, "h264");
  EXPECT_EQ(probe.pixelFormat, "yuv420p");
  EXPECT_NEAR(probe.duration, session.recorded, kFrame + 1e-6);
  ASSERT_EQ(static_cast<std::int64_t>(probe.pts.size()), recorder.WrittenFrames());
  ASSERT_FALSE(probe.pts.empty());
  // Counted from the first packet, so the file need not start at 0. The two paused seconds, had
  // they got into the times, would show as a jump of 60 units.
  for (std::size_t i = 0; i < probe.pts.size(); ++i)
    ASSERT_EQ(probe.pts[i], probe.pts[0] + static_cast<long>(i)) << i;
}

// A recording plays in the game the way every clip does: each frame at its time, the last, then the first.
TEST(Mp4RecorderTest, ARecordingPlaysBackFrameByFrame) {
  TempDir dir("plinkora-mp4");
  std::string error;
  Session session;
  ASSERT_TRUE(session.camera.Open(320, 240, error));
  Mp4Recorder recorder(dir.File("clip.mp4"), {.width = 320, .height = 240, .waitWhenFull = true});
  session.Record(recorder, 1, false);
  ASSERT_TRUE(recorder.Finish(error)) << error;
  ASSERT_EQ(recorder.WrittenFrames(), 30);

  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs, 1);
  scene.Begin();
  VideoPlayer& player = scene.CreateObject("Clip").AddComponent<VideoPlayer>();
  player.url = dir.File("clip.mp4");
  // The first step is expected to prepare the player and leave it on frame 0, so step n + 1 must
  // show frame n.
  scene.Step(kFrame);
  ASSERT_TRUE(player.IsPrepared());
  EXPECT_EQ(player.targetTexture->width, 320);
  EXPECT_EQ(player.targetTexture->height, 240);
  EXPECT_NEAR(player.Length(), 1, 1e-6);
  const std::vector<std::uint8_t> first = player.targetTexture->rgba;
  for (int frame = 1; frame < 30; ++frame) {
    scene.Step(kFrame);
    ASSERT_EQ(player.FrameIndex(), frame);
  }
  EXPECT_NE(player.targetTexture->rgba, first) << "the test picture moves";
  scene.Step(kFrame);
  EXPECT_EQ(player.FrameIndex(), 0);
  EXPECT_EQ(player.targetTexture->rgba, first);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(Mp4RecorderTest, AFullQueueDropsFramesInsteadOfWaiting) {
  TempDir dir("plinkora-mp4");
  SyntheticCamera camera(1280, 720);
  std::string error;
  ASSERT_TRUE(camera.Open(1280, 1280, error));
  Mp4Recorder recorder(dir.File("clip.mp4"), {.width = 1280, .height = 720});
  ASSERT_TRUE(camera.DidUpdateThisFrame(0));
  // Far more frames at once than the queue holds: the ones beyond it are dropped and counted.
  int accepted = 0;
  // The same picture is handed over 200 times without a break, so that the loop outruns the
  // encoder. A call either counts as accepted or adds to the drops, so the two must sum to 200.
  for (int i = 0; i < 200; ++i) accepted += recorder.CommitFrame(camera.Frame(), i * kFrame);
  EXPECT_GT(recorder.DroppedFrames(), 0);
  EXPECT_EQ(accepted + recorder.DroppedFrames(), 200);
  ASSERT_TRUE(recorder.Finish(error)) << error;
  EXPECT_EQ(recorder.WrittenFrames(), accepted);
}

TEST(Mp4RecorderTest, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
  TempDir dir("plinkora-mp4");
  std::ofstream(dir.File("plain-file")) << "x";
  struct Case {
    const char* name;
    std::string path;
    int frames;
  };
  const Case cases[] = {
      {"missing directory", dir.File("none/clip.mp4"), 5},
      {"directory is a file", dir.File("plain-file/clip.mp4"), 5},
      {"no picture recorded", dir.File("empty.mp4"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCamera camera(64, 48);
    std::string error;
    ASSERT_TRUE(camera.Open(64, 48, error));
    Mp4Recorder recorder(c.path, {.width = 64, .height = 48, .waitWhenFull = true});
    // The results of CommitFrame are left aside: the failure has to come out of Finish, also when
    // not one picture was handed over.
    for (int i = 0; i < c.frames; ++i) {
      camera.DidUpdateThisFrame(i * kFrame);
      recorder.CommitFrame(camera.Frame(), i * kFrame);
    }
    EXPECT_FALSE(recorder.Finish(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
}

TEST(Mp4RecorderTest, AbandonedRecordingRemovesItsFile) {
  TempDir dir("plinkora-mp4");
  SyntheticCamera camera(64, 48);
  std::string error;
  ASSERT_TRUE(camera.Open(64, 48, error));
  {
    // Goes out of scope without Finish, so destroying the recorder has to remove the file.
    Mp4Recorder recorder(dir.File("clip.mp4"), {.width = 64, .height = 48, .waitWhenFull = true});
    camera.DidUpdateThisFrame(0);
    recorder.CommitFrame(camera.Frame(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("clip.mp4")));
}

TEST(SyntheticCameraTest, PacesPicturesByGameTimeAndFailsWhenTold) {
  SyntheticCamera camera(64, 48, 30);
  std::string error;
  EXPECT_FALSE(camera.DidUpdateThisFrame(0)) << "closed";
  ASSERT_TRUE(camera.Open(1280, 1280, error));
  int pictures = 0;
  // Sixty steps of 1/60 second at 30 pictures a second give 30. Starting at 10 shows that the pace
  // does not hang on time starting at 0.
  for (int frame = 0; frame < 60; ++frame) pictures += camera.DidUpdateThisFrame(10 + frame / 60.0);
  EXPECT_EQ(pictures, 30);
  ASSERT_TRUE(camera.Frame());
  EXPECT_EQ(camera.Frame()->width, 64);
  EXPECT_EQ(camera.Frame()->rgba.size(), 64u * 48 * 4);

  // Shares the picture, while `before` copies its bytes; a camera drawing into the same buffer
  // would change `held`.
  auto held = camera.Frame();
  std::vector<std::uint8_t> before = held->rgba;
  camera.DidUpdateThisFrame(12);
  EXPECT_EQ(held->rgba, before) << "a picture handed out is never drawn over";
  EXPECT_NE(camera.Frame()->rgba, before);

  camera.failWith = "busy";
  EXPECT_FALSE(camera.Open(64, 48, error));
  EXPECT_EQ(error, "busy");
}

}  // namespace
}  // namespace plk
