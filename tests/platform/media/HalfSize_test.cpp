#include "platform/media/HalfSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace plk {
namespace {

TEST(HalfSizeTest, EachPixelIsTheRoundedMeanOfItsBlock) {
  // Two pixels out of a 4 x 2 picture: means of 0,1,2,3 (1.5 rounds up), of 255s, and of 10,10,10,11.
  const std::vector<std::uint8_t> in = {
      0, 255, 10, 7, 1, 255, 10, 9, /**/ 100, 0, 0, 255, 100, 0, 0, 255,  // first row
      2, 255, 10, 8, 3, 255, 11, 8, /**/ 101, 1, 0, 255, 100, 0, 3, 255,  // second row
  };
  std::vector<std::uint8_t> out(8, 0xAA);
  HalveRgba(in.data(), 4, 2, 16, out.data());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{2, 255, 10, 8, 100, 0, 1, 255}));
}

// Widths that fill whole runs of four pixels out, leave a tail, are odd, or are narrower than a run;
// rows with padding after them.
TEST(HalfSizeTest, EverySizeMatchesTheBlockMeans) {
  struct Case {
    int width, height, padding;
  };
  for (const Case& c : {Case{16, 4, 0}, Case{18, 6, 0}, Case{9, 5, 0}, Case{2, 2, 0}, Case{1, 3, 0},
                        Case{34, 8, 12}, Case{1080, 4, 64}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " + " << c.padding);
    const int stride = c.width * 4 + c.padding;
    std::vector<std::uint8_t> in(static_cast<std::size_t>(stride) * c.height);
    std::uint32_t seed = 12345;
    for (std::uint8_t& v : in) v = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 23);
    const int columns = c.width / 2;
    const int rows = c.height / 2;
    // One spare pixel past the end: nothing may be written there.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(columns) * rows * 4 + 4, 0xAA);
    HalveRgba(in.data(), c.width, c.height, stride, out.data());
    int wrong = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x)
        for (int ch = 0; ch < 4; ++ch) {
          auto at = [&](int ix, int iy) { return in[static_cast<std::size_t>(iy) * stride + ix * 4 + ch]; };
          const int mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                            at(2 * x + 1, 2 * y + 1) + 2) /
                           4;
          if (out[(static_cast<std::size_t>(y) * columns + x) * 4 + ch] != mean) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    for (std::size_t i = out.size() - 4; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA);
  }
}

}  // namespace
}  // namespace plk
