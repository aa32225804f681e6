#include "platform/core/FlashMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace plk {
namespace {

constexpr int kSide = 20;
constexpr double kFps = 60;

// Two seconds of a kSide x kSide picture whose pixel (x, y) at frame f has the grey `shade(x, y, f)`.
int FlashesOf(const std::function<std::uint8_t(int, int, int)>& shade) {
  FlashMeter meter;
  Texture picture{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 255)};
  for (int f = 0; f < 2 * kFps; ++f) {
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        std::uint8_t* p = &picture.rgba[(y * kSide + x) * 4];
        p[0] = p[1] = p[2] = shade(x, y, f);
      }
    meter.Add(picture, f / kFps);
  }
  return meter.MostFlashesInASecond();
}

// Between `a` and `b`, switching every `frames` frames.
std::function<std::uint8_t(int, int, int)> Blink(std::uint8_t a, std::uint8_t b, int frames) {
  return [=](int, int, int f) { return (f / frames) % 2 ? b : a; };
}

TEST(FlashMeterTest, CountsOpposingChangesOfALargeEnoughDarkEnoughArea) {
  struct Case {
    const char* name;
    std::function<std::uint8_t(int, int, int)> shade;
    int flashes;
  } cases[] = {
      {"still", [](int, int, int) { return std::uint8_t{90}; }, 0},
      {"black and white five times a second", Blink(0, 255, 6), 5},
      {"black and white twice a second", Blink(0, 255, 15), 2},
      // Grey 188 is 0.50 relative luminance, 200 is 0.58: a change of 0.08.
      {"a change too small", Blink(188, 200, 6), 0},
      // 235 is 0.83, white 1.0: both sides brighter than 0.80.
      {"both sides bright", Blink(235, 255, 6), 0},
      {"a slow fade", [](int, int, int f) { return static_cast<std::uint8_t>(f * 2); }, 0},
      {"a small spot blinking",
       [](int x, int y, int f) { return static_cast<std::uint8_t>(x < 4 && y < 4 && (f / 6) % 2 ? 255 : 0); },
       0},
      {"a quarter of the picture blinking",
       [](int x, int y, int f) {
         return static_cast<std::uint8_t>(x < 10 && y < 10 && (f / 6) % 2 ? 255 : 0);
       },
       5},
      {"a checkerboard inverting",
       [](int x, int y, int f) { return static_cast<std::uint8_t>(((x + y + f / 6) % 2) ? 255 : 0); }, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(FlashesOf(c.shade), c.flashes) << c.name;
}

TEST(FlashMeterTest, OnlyTheWorstSecondCounts) {
  // Three seconds: calm, then one second of fast blinking, then calm again.
  FlashMeter meter;
  Texture picture{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 255)};
  for (int f = 0; f < 3 * kFps; ++f) {
    bool fast = f >= kFps && f < 2 * kFps;
    std::uint8_t v = fast && (f / 6) % 2 ? 255 : 0;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
      picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = v;
    meter.Add(picture, f / kFps);
  }
  EXPECT_EQ(meter.MostFlashesInASecond(), 5);
  EXPECT_GE(meter.WorstSecond(), 1.0);
  EXPECT_LT(meter.WorstSecond(), 2.2);
}

TEST(FlashMeterTest, SamplingEveryFewPixelsSeesTheSameFlashes) {
  FlashMeter every(1);
  FlashMeter sampled(4);
  Texture picture{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 255)};
  for (int f = 0; f < 2 * kFps; ++f) {
    std::uint8_t v = (f / 5) % 2 ? 255 : 0;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
      picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = v;
    every.Add(picture, f / kFps);
    sampled.Add(picture, f / kFps);
  }
  EXPECT_EQ(every.MostFlashesInASecond(), 6);
  EXPECT_EQ(sampled.MostFlashesInASecond(), 6);
  // A picture of another size is not compared with the first.
  Texture other{4, 4, std::vector<std::uint8_t>(64, 0)};
  every.Add(other, 3);
  EXPECT_EQ(every.Frames(), 2 * kFps);
}

}  // namespace
}  // namespace plk
