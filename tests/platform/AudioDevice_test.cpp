#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "tests/support/TempDir.h"

namespace plk {
namespace {

// A tenth of a second of a 16-bit mono tone, as a WAV file.
void WriteTone(const std::string& path) {
  const std::uint32_t rate = 44100, samples = 4410, bytes = samples * 2;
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
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 100 < 50) ? 8000 : -8000));
}

// SDL's dummy sound driver opens like a real device on machines without sound.
TEST(AudioDevice, PlaysFilesItCanReadAndRefusesTheRest) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  TempDir temp("plk-audio");
  WriteTone(temp.File("tone.wav"));
  std::ofstream(temp.File("broken.wav")) << "not a sound";
  AudioDevice closed;
  EXPECT_FALSE(closed.Play(temp.File("tone.wav"))) << "nothing plays before the device opens";

  AudioDevice audio;
  std::string error;
  ASSERT_TRUE(audio.Open(error)) << error;
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_TRUE(audio.Play(temp.File("tone.wav")));
  EXPECT_TRUE(audio.Play(temp.File("tone.wav"))) << "again, from the kept copy";
  EXPECT_FALSE(audio.Play(temp.File("broken.wav")));
  EXPECT_FALSE(audio.Play(temp.File("missing.wav")));
}

}  // namespace
}  // namespace plk
