/*
 * Measures colour contrast by linearising sRGB channels through one shared table, and blends a
 * translucent colour onto an opaque one.
 */
#include "platform/base/Luminance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plk {

namespace {
const std::array<double, 256>& Linear() {
  // Built on the first call, and only once even when threads race.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      double c = i / 255.0;
      t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}
}  // namespace

double LinearChannel(std::uint8_t value) {
  return Linear()[value];
}

double RelativeLuminance(Color c) {
  const auto& t = Linear();
  return 0.2126 * t[c.r] + 0.7152 * t[c.g] + 0.0722 * t[c.b];
}

double ContrastRatio(Color a, Color b) {
  double la = RelativeLuminance(a);
  double lb = RelativeLuminance(b);
  // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color Over(Color top, Color bottom) {
  auto mix = [&](std::uint8_t t, std::uint8_t b) {
    // White at alpha 128 over black gives 255 * 128 / 255 = 128.
    return static_cast<std::uint8_t>(std::lround((t * top.a + b * (255 - top.a)) / 255.0));
  };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
}

}  // namespace plk
