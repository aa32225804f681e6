#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ClipLength.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

// A tenth of a second of a 16-bit mono square wave, as a WAV file.
constexpr std::uint32_t kToneFrames = 4410;
void WriteTone(const std::string& path) {
  const std::uint32_t rate = 44100, bytes = kToneFrames * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(bytes);
  for (std::uint32_t i = 0; i < kToneFrames; ++i)
    u16(static_cast<std::uint16_t>((i % 100 < 50) ? 8000 : -8000));
}

// Points SDL at its disk driver writing to `file` for one scope, then puts the environment back,
// so the tests after it (or a repeated run) open the driver they expect.
class DiskDriver {
 public:
  explicit DiskDriver(const std::string& file) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      _saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // The driver's own pace is real time; a faster one writes megabytes a second for as long as the
    // device stays open, which a loaded machine stretches without bound.
    ::unsetenv("SDL_DISKAUDIODELAY");
  }
  ~DiskDriver() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (_saved[i])
        ::setenv(kNames[i], _saved[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
  }

 private:
  static constexpr const char* kNames[] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"};
  std::vector<std::optional<std::string>> _saved;
};

// SDL's dummy sound driver opens like a real device on machines without sound.
TEST(AudioDevice, PlaysFilesItCanReadAndRefusesTheRest) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  TempDir temp("plk-audio");
  WriteTone(temp.File("tone.wav"));
  std::ofstream(temp.File("broken.wav")) << "not a sound";
  AudioDevice closed;
  EXPECT_FALSE(closed.Play(temp.File("tone.wav"))) << "nothing plays before the device opens";
  EXPECT_EQ(closed.Length(temp.File("tone.wav")), 0);

  AudioDevice audio;
  std::string error;
  ASSERT_TRUE(audio.Open(error)) << error;
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_TRUE(audio.Play(temp.File("tone.wav")));
  EXPECT_TRUE(audio.Play(temp.File("tone.wav"))) << "again, from the kept copy";
  EXPECT_FALSE(audio.Play(temp.File("broken.wav")));
  EXPECT_FALSE(audio.Play(temp.File("missing.wav")));
  EXPECT_EQ(audio.Start(temp.File("tone.wav"), 1, 0, false), 0) << "a pitch of 0 cannot play";
  EXPECT_FLOAT_EQ(audio.Length(temp.File("tone.wav")), 0.1f);
  EXPECT_FLOAT_EQ(ClipLength(temp.File("tone.wav")), 0.1f);
  EXPECT_EQ(ClipLength(temp.File("broken.wav")), 0);

  int looping = audio.Start(temp.File("tone.wav"), 1, 1, true);
  ASSERT_NE(looping, 0);
  SDL_Delay(150);
  EXPECT_TRUE(audio.IsPlaying(looping)) << "a looping voice outlasts its clip";
  audio.Stop(looping);
  EXPECT_FALSE(audio.IsPlaying(looping));
}

// What SDL's disk driver wrote: 16-bit stereo samples.
struct Recording {
  std::size_t samples = 0;
  std::size_t loud = 0;  // samples that are not zero
  std::size_t first = 0, last = 0;
};
// A guard against a device that never plays, not a measure of time.
void WaitWhilePlaying(AudioDevice& audio, int voice) {
  const Uint64 end = SDL_GetTicks64() + 5000;
  while (audio.IsPlaying(voice) && SDL_GetTicks64() < end) SDL_Delay(1);
}

Recording Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::vector<char> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Recording r;
  r.samples = bytes.size() / 2;
  for (std::size_t i = 0; i < r.samples; ++i) {
    std::int16_t s;
    std::memcpy(&s, &bytes[2 * i], 2);
    if (s == 0) continue;
    if (r.loud++ == 0) r.first = i;
    r.last = i;
  }
  return r;
}

// The whole way to the device: the samples of a played sound reach its output, at its volume and at
// the length its pitch gives.
TEST(AudioDevice, WritesWhatItPlaysToTheDevice) {
  struct Case {
    const char* name;
    float volume;
    float pitch;
    std::size_t loud;  // non-zero samples, both channels
  };
  const Case cases[] = {
      {"at its own rate", 1, 1, 2 * kToneFrames},
      {"an octave up lasts half as long", 1, 2, kToneFrames},
      {"an octave down lasts twice as long", 1, 0.5f, 4 * kToneFrames},
      {"silent at volume 0", 0, 1, 0},
  };
  TempDir temp("plk-disk");
  WriteTone(temp.File("tone.wav"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = temp.File("out.raw");
    {
      DiskDriver disk(out);
      AudioDevice audio;
      std::string error;
      ASSERT_TRUE(audio.Open(error)) << error;
      int voice = audio.Start(temp.File("tone.wav"), c.volume, c.pitch, false);
      ASSERT_NE(voice, 0);
      WaitWhilePlaying(audio, voice);
      EXPECT_FALSE(audio.IsPlaying(voice));
      SDL_Delay(50);
    }
    Recording r = Read(out);
    EXPECT_GT(r.samples, r.loud);
    // Interpolation lands on zero where a slowed square wave crosses over, so the count of non-zero
    // samples may fall a little short of the sound's span.
    EXPECT_LE(static_cast<double>(r.loud), static_cast<double>(c.loud));
    EXPECT_GE(static_cast<double>(r.loud), 0.98 * static_cast<double>(c.loud));
    if (c.loud) {
      EXPECT_NEAR(static_cast<double>(r.last - r.first + 1), static_cast<double>(c.loud), 4);
    }
    std::printf("[%s] %zu samples written, %zu non-zero in [%zu, %zu]\n", c.name, r.samples, r.loud, r.first,
                r.last);
  }
}

// Hidden, the game holds its sound: nothing reaches the device while paused, and the whole sound
// comes out once it goes on.
TEST(AudioDevice, APausedVoiceWaitsAndThenPlaysInFull) {
  TempDir temp("plk-pause");
  WriteTone(temp.File("tone.wav"));
  const std::string out = temp.File("out.raw");
  Recording held, whole;
  {
    DiskDriver disk(out);
    AudioDevice audio;
    std::string error;
    ASSERT_TRUE(audio.Open(error)) << error;
    audio.SetPaused(true);
    int voice = audio.Start(temp.File("tone.wav"), 1, 1, false);
    ASSERT_NE(voice, 0);
    SDL_Delay(200);  // some buffers of silence
    EXPECT_TRUE(audio.IsPlaying(voice)) << "held, not over";
    held = Read(out);
    audio.SetPaused(false);
    WaitWhilePlaying(audio, voice);
    SDL_Delay(50);
  }
  whole = Read(out);
  std::printf("paused: %zu samples written, %zu non-zero; resumed: %zu samples, %zu non-zero in [%zu, %zu]\n",
              held.samples, held.loud, whole.samples, whole.loud, whole.first, whole.last);
  EXPECT_GT(held.samples, 0u);
  EXPECT_EQ(held.loud, 0u);
  EXPECT_EQ(whole.loud, 2 * kToneFrames);
  EXPECT_GE(whole.first, held.samples);
}

// Music read from its file as it plays: the same samples reach the device as from a decoded clip,
// also when held by a pause first; at another pitch it falls back to the decoded clip.
TEST(AudioDevice, AStreamReachesTheDeviceInFull) {
  struct Case {
    const char* name;
    float volume;
    float pitch;
    bool pausedFirst;
    std::size_t loud;  // non-zero samples, both channels
  };
  const Case cases[] = {
      {"streamed", 1, 1, false, 2 * kToneFrames},
      {"silent at volume 0", 0, 1, false, 0},
      {"held by a pause, then in full", 1, 1, true, 2 * kToneFrames},
      {"an octave up, decoded whole", 1, 2, false, kToneFrames},
  };
  TempDir temp("plk-stream");
  WriteTone(temp.File("tone.wav"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = temp.File("out.raw");
    Recording held;
    {
      DiskDriver disk(out);
      AudioDevice audio;
      std::string error;
      ASSERT_TRUE(audio.Open(error)) << error;
      EXPECT_EQ(audio.StartStream(temp.File("missing.wav"), 1, 1, false), 0);
      if (c.pausedFirst) audio.SetPaused(true);
      int voice = audio.StartStream(temp.File("tone.wav"), c.volume, c.pitch, false);
      ASSERT_NE(voice, 0);
      if (c.pausedFirst) {
        SDL_Delay(200);
        EXPECT_TRUE(audio.IsPlaying(voice)) << "held, not over";
        held = Read(out);
        audio.SetPaused(false);
      }
      WaitWhilePlaying(audio, voice);
      EXPECT_FALSE(audio.IsPlaying(voice));
      SDL_Delay(50);
    }
    Recording r = Read(out);
    EXPECT_EQ(held.loud, 0u);
    EXPECT_GE(r.first, held.samples);
    EXPECT_LE(static_cast<double>(r.loud), static_cast<double>(c.loud));
    EXPECT_GE(static_cast<double>(r.loud), 0.98 * static_cast<double>(c.loud));
    if (c.loud) {
      EXPECT_NEAR(static_cast<double>(r.last - r.first + 1), static_cast<double>(c.loud), 4);
    }
  }
}

// The peak of the samples in [from, to) of a recording.
int Peak(const std::string& file, std::size_t from, std::size_t to) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int peak = 0;
  for (std::size_t i = from; i < to && 2 * i + 1 < bytes.size(); ++i) {
    std::int16_t s;
    std::memcpy(&s, &bytes[2 * i], 2);
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  return peak;
}

// A looping stream turned down while it plays (the music under an advert) comes out quieter from
// then on; a second stream replaces it, and a stopped stream no longer plays.
TEST(AudioDevice, AStreamFollowsItsVolumeAndGivesWayToTheNext) {
  TempDir temp("plk-duck");
  WriteTone(temp.File("tone.wav"));
  const std::string out = temp.File("out.raw");
  std::size_t turnedDown = 0;
  {
    DiskDriver disk(out);
    AudioDevice audio;
    std::string error;
    ASSERT_TRUE(audio.Open(error)) << error;
    int voice = audio.StartStream(temp.File("tone.wav"), 1, 1, true);
    ASSERT_NE(voice, 0);
    SDL_Delay(300);
    EXPECT_TRUE(audio.IsPlaying(voice)) << "a looping stream outlasts its file";
    turnedDown = Read(out).samples;
    audio.SetVolume(voice, 0.25f);
    SDL_Delay(300);
    int next = audio.StartStream(temp.File("tone.wav"), 1, 1, true);
    ASSERT_NE(next, 0);
    EXPECT_NE(next, voice);
    EXPECT_FALSE(audio.IsPlaying(voice)) << "replaced";
    EXPECT_TRUE(audio.IsPlaying(next));
    audio.Stop(next);
    EXPECT_FALSE(audio.IsPlaying(next));
  }
  Recording r = Read(out);
  ASSERT_GT(turnedDown, 0u);
  // SDL's buffers ahead of the device blur the moment of the change by a few thousand samples.
  EXPECT_NEAR(Peak(out, 0, turnedDown / 2), 8000, 100);
  const std::size_t later = turnedDown + 8192;
  EXPECT_NEAR(Peak(out, later, later + 8192), 2000, 100);
  EXPECT_GT(r.samples, later + 8192);
}

}  // namespace
}  // namespace plk
