/*
 * Follows the background music through the "Music" preference: a track is drawn at random and
 * loops, falls silent within a frame of the switch going off, and a new draw follows when it comes
 * back on. Music is told from effects by checking whether a voice's file is in the soundtrack's
 * own list.
 */
#include "audio/Soundtrack.h"

#include <gtest/gtest.h>

#include <set>

#include "game/Tags.h"
#include "platform/core/AudioSource.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class SoundtrackTest : public GameFixture {
 protected:
  Soundtrack& Music() { return *scene->ComponentWithTag<Soundtrack>(tags::kAudioManager); }
  bool IsTrack(const std::string& file) {
    for (const Sound& s : Music().sounds)
      if (s.clip == file) return true;
    return false;
  }
  // Music voices started so far, and how many of them still sound.
  int Started() {
    int n = 0;
    for (const auto& v : services.audio.voices) n += IsTrack(v.file);
    return n;
  }
  int Sounding() {
    int n = 0;
    for (const auto& v : services.audio.voices) n += IsTrack(v.file) && !v.stopped;
    return n;
  }
};

TEST_F(SoundtrackTest, OneLoopingTrackPlaysForAsLongAsMusicStaysOn) {
  Seconds(3);
  EXPECT_EQ(Started(), 1);
  EXPECT_EQ(Sounding(), 1);
  EXPECT_EQ(log.Count("random clip"), 1);
  EXPECT_TRUE(Music().a->loop);
  EXPECT_GE(Music().sounds.size(), 3u);
}

TEST_F(SoundtrackTest, TheSwitchStopsTheMusicWithinAFrameAndBackOnStartsAFreshTrack) {
  Frames(1);
  log.Clear();
  prefs.SetInt("Music", 0);
  Frames(1);
  EXPECT_EQ(Sounding(), 0);
  EXPECT_TRUE(Music().a->clip.empty());
  EXPECT_FALSE(Music().isPlaying);
  Seconds(2);
  // Started() also counts stopped voices, so it stays at 1 while Sounding() is 0.
  EXPECT_EQ(Started(), 1) << "nothing starts while off";

  prefs.SetInt("Music", 1);
  Frames(1);
  EXPECT_EQ(Started(), 2);
  EXPECT_EQ(Sounding(), 1);
  EXPECT_EQ(log.Count("random clip"), 1);
}

TEST_F(SoundtrackTest, EveryTrackComesUpInTheDraw) {
  std::set<std::string> heard;
  for (int i = 0; i < 40 && heard.size() < Music().sounds.size(); ++i) {
    // Off for a frame and on for a frame forces a fresh draw; the newest voice is then the track
    // drawn.
    prefs.SetInt("Music", 0);
    Frames(1);
    prefs.SetInt("Music", 1);
    Frames(1);
    heard.insert(services.audio.voices.back().file);
  }
  EXPECT_EQ(heard.size(), Music().sounds.size());
}

}  // namespace
}  // namespace plk
