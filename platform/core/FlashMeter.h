#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Texture.h"

namespace plk {

// Counts flashes in a sequence of pictures the way the general-flash rule for screens does: at each
// pixel a transition is a change of relative luminance by at least 0.10 with the darker side below
// 0.80, and a flash a pair of opposing transitions. A picture flashes n times in a second when a large
// enough share of it (pixels anywhere, a checkerboard's two halves together) each made 2n transitions
// within that second. Fed frame by frame, it keeps the most flashes within any one second.
class FlashMeter {
 public:
  static constexpr double kChange = 0.10;
  static constexpr double kDarkerBelow = 0.80;
  // The share of the picture a transition must cover: about a quarter of a 10 degree field of view, at
  // the distance a phone is held.
  static constexpr double kArea = 0.10;

  // Pixels are sampled every `step` pixels across and down (a clip's detail is far finer than a flash).
  explicit FlashMeter(int step = 1) : _step(step < 1 ? 1 : step) {}

  // One picture shown at `seconds`; pictures of another size than the first are ignored.
  void Add(const Texture& picture, double seconds);
  void Add(const std::uint8_t* rgba, int width, int height, double seconds);

  // The most flashes within any one second so far, and the second it happened in (its end).
  int MostFlashesInASecond() const { return _most; }
  double WorstSecond() const { return _worstAt; }
  int Frames() const { return _frames; }

 private:
  // Transitions kept a pixel: counts of flashes above eight read as eight.
  static constexpr int kKept = 16;
  struct Pixel {
    float low = 0;
    float high = 0;
    std::int8_t direction = 0;  // of the last transition: +1 brighter, -1 darker, 0 none yet
    std::uint8_t count = 0;
    float times[kKept] = {};  // of its last transitions, oldest first
  };
  int _step;
  int _width = -1;
  int _height = -1;
  std::vector<Pixel> _pixels;
  int _frames = 0;
  int _most = 0;
  double _worstAt = 0;
};

}  // namespace plk
