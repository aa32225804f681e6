#include "platform/core/FlashMeter.h"

#include <algorithm>
#include <array>

#include "platform/base/Luminance.h"

namespace plk {

void FlashMeter::Add(const Texture& picture, double seconds) {
  if (picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) return;
  Add(picture.rgba.data(), picture.width, picture.height, seconds);
}

void FlashMeter::Add(const std::uint8_t* rgba, int width, int height, double seconds) {
  if (width <= 0 || height <= 0) return;
  const int columns = (width + _step - 1) / _step;
  const int rows = (height + _step - 1) / _step;
  const bool first = _width < 0;
  if (first) {
    _width = width;
    _height = height;
    _pixels.assign(static_cast<std::size_t>(columns) * rows, {});
  } else if (width != _width || height != _height) {
    return;
  }
  ++_frames;
  // How many pixels made 0, 1, ... transitions within the last second.
  std::array<long, kKept + 1> within{};
  const float since = static_cast<float>(seconds - 1.0);
  std::size_t i = 0;
  for (int y = 0; y < height; y += _step) {
    const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; x += _step, ++i) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      const float l = static_cast<float>(RelativeLuminance({p[0], p[1], p[2], 255}));
      Pixel& px = _pixels[i];
      if (first) {
        px.low = px.high = l;
        continue;
      }
      // Since its last transition a pixel keeps the extremes it reached; moving back from the extreme
      // by the change, the darker side dark enough, is its next (opposing) transition.
      px.low = std::min(px.low, l);
      px.high = std::max(px.high, l);
      int turned = 0;
      if (px.direction <= 0 && l - px.low >= kChange && px.low < kDarkerBelow)
        turned = 1;
      else if (px.direction >= 0 && px.high - l >= kChange && l < kDarkerBelow)
        turned = -1;
      if (turned != 0) {
        px.direction = static_cast<std::int8_t>(turned);
        px.low = px.high = l;
        if (px.count == kKept) {
          std::copy(px.times + 1, px.times + kKept, px.times);
          --px.count;
        }
        px.times[px.count++] = static_cast<float>(seconds);
      }
      int recent = 0;
      for (int k = px.count - 1; k >= 0 && px.times[k] > since; --k) ++recent;
      ++within[recent];
    }
  }
  // The most flashes that a large enough share of the picture made together.
  const double needed = kArea * static_cast<double>(_pixels.size());
  long atLeast = 0;
  for (int transitions = kKept; transitions >= 2; --transitions) {
    atLeast += within[transitions];
    if (static_cast<double>(atLeast) >= needed) {
      int flashes = transitions / 2;
      if (flashes > _most) {
        _most = flashes;
        _worstAt = seconds;
      }
      break;
    }
  }
}

}  // namespace plk
