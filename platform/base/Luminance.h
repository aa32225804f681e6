#pragma once

#include "platform/base/Math.h"

namespace plk {

// Relative luminance of an sRGB colour (0 black, 1 white), ignoring its alpha.
double RelativeLuminance(Color c);
// The same for one channel value, linearised: the table every pixel loop shares.
double LinearChannel(std::uint8_t value);
// Contrast ratio of two opaque colours, 1 (none) to 21 (black on white), either order.
double ContrastRatio(Color a, Color b);
// `top` laid over an opaque `bottom` by its alpha; the result is opaque.
Color Over(Color top, Color bottom);

// The ratios a text or an icon must reach against what it is drawn on: large text (24 px logical and
// up) and icons need less than body text.
inline constexpr double kBodyContrast = 4.5;
inline constexpr double kLargeContrast = 3.0;
inline constexpr float kLargeTextPixels = 24;
inline double RequiredContrast(float fontPixels) {
  return fontPixels >= kLargeTextPixels ? kLargeContrast : kBodyContrast;
}

}  // namespace plk
