#pragma once

#include <cstdint>
#include <vector>

namespace plk {

// Pixels that a raw image shows: RGBA bytes on the CPU side. The window backend uploads them again
// whenever `version` changes, so producers bump it after writing.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t version = 0;
  // Every pixel's alpha is 255 (a decoded video frame): what lies under the picture need not be drawn.
  bool opaque = false;
  // The pixel size the window last showed the picture at, set by the renderer; 0 when it asks for the
  // picture's own size. A producer that scales cheaply (a video decoder) may deliver pictures of this
  // size when it is smaller than its own, so no more pixels than are shown are uploaded and scaled.
  // Before the first picture only the height is known (the width follows the picture's shape).
  int shownWidth = 0;
  int shownHeight = 0;
};

}  // namespace plk
