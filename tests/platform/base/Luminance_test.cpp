/*
 * Checks contrast ratios of colour pairs in both argument orders, the blending of one colour over
 * another, and the required contrast at two sizes.
 */
#include "platform/base/Luminance.h"

#include <gtest/gtest.h>

namespace plk {
namespace {

TEST(LuminanceTest, ContrastRatiosOfKnownPairs) {
  struct Case {
    std::uint32_t a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0xFFFFFF, 1.0},
      {0x767676, 0xFFFFFF, 4.54},  // the lightest grey that holds 4.5:1 on white
      {0x777777, 0xFFFFFF, 4.48}, {0xFF0000, 0xFFFFFF, 4.00},
      {0x0000FF, 0x000000, 2.44},
  };
  for (const Case& c : cases) {
    // A tolerance of 0.01 still tells 4.54 from 4.48, the two greys on either side of 4.5.
    EXPECT_NEAR(ContrastRatio(Color::Rgb(c.a), Color::Rgb(c.b)), c.ratio, 0.01) << std::hex << c.a;
    EXPECT_NEAR(ContrastRatio(Color::Rgb(c.b), Color::Rgb(c.a)), c.ratio, 0.01) << "either order";
  }
}

TEST(LuminanceTest, OverBlendsByTheTopsAlpha) {
  EXPECT_EQ(Over(Color::Rgb(0xFFFFFF, 0), Color::Rgb(0x102030)), Color::Rgb(0x102030));
  EXPECT_EQ(Over(Color::Rgb(0xFFFFFF, 255), Color::Rgb(0x102030)), Color::Rgb(0xFFFFFF));
  // Alpha 0x99 is 153/255 = 0.6, so black leaves 0.4 of white's 255, which is 102 or 0x66.
  EXPECT_EQ(Over(Color::Rgb(0x000000, 0x99), Color::Rgb(0xFFFFFF)), Color::Rgb(0x666666));
  EXPECT_EQ(RequiredContrast(26), 3.0);
  EXPECT_EQ(RequiredContrast(20), 4.5);
}

}  // namespace
}  // namespace plk
