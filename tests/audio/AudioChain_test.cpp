#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/SoundsManager.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/AudioSource.h"
#include "shop/Upgrade.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// A purchase in the real scene, played on SDL's disk sound driver: the samples of the "buy" effect
// come out of the device, and none with the "Sound" switch off.
class AudioChainTest : public GameFixture {};

TEST_F(AudioChainTest, APurchaseReachesTheSoundDevice) {
  struct Case {
    const char* name;
    int sound;
  };
  const Case cases[] = {{"sound on", 1}, {"sound off", 0}};
  TempDir temp("plk-chain");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = temp.File(std::string(c.name) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // At the driver's own, real-time pace: a faster one writes megabytes a second for as long as
    // the scene takes to build, which a loaded machine stretches without bound.
    ::unsetenv("SDL_DISKAUDIODELAY");
    float length = 0;
    {
      AudioDevice device;
      std::string error;
      ASSERT_TRUE(device.Open(error)) << error;
      settings.services.audio = &device;
      prefs.SetInt("Music", 0);  // the effect alone
      prefs.SetInt("Sound", c.sound);
      Reload();
      auto& player = *scene->ComponentWithTag<SoundsManager>(tags::kAudioManager);
      Save().money = 1e9f;
      Save().upgrades.at(0)->Buy();
      Sound& buy = *FindSound(player.sounds, "buy");
      length = device.Length(buy.clip);
      // The scene stands still (its carrier lives on) while the device plays in real time; the bound
      // only guards against a device that never finishes.
      const Uint64 end = SDL_GetTicks64() + 5000;
      while (player.g && buy.source->isPlaying() && SDL_GetTicks64() < end) SDL_Delay(1);
      SDL_Delay(50);
      scene.reset();  // its sources go before the device does
    }
    std::ifstream in(out, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::size_t samples = bytes.size() / 2, loud = 0, first = 0, last = 0;
    for (std::size_t i = 0; i < samples; ++i) {
      std::int16_t s;
      std::memcpy(&s, &bytes[2 * i], 2);
      if (s == 0) continue;
      if (loud++ == 0) first = i;
      last = i;
    }
    std::printf("[%s] %zu samples written, %zu non-zero in [%zu, %zu]; the clip lasts %.3f s\n", c.name,
                samples, loud, first, last, length);
    ASSERT_GT(samples, 0u);
    if (c.sound == 0) {
      EXPECT_EQ(loud, 0u);
      continue;
    }
    // Stereo at 44.1 kHz: the sound spans its clip, the last fade rounding to silence.
    const double span = static_cast<double>(last - first + 1), clip = length * 44100 * 2;
    EXPECT_LE(span, clip + 2);
    EXPECT_GE(span, 0.8 * clip);
    EXPECT_GE(static_cast<double>(loud), 0.7 * clip);
  }
}

}  // namespace
}  // namespace plk
