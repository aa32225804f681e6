#pragma once

#include <cstdint>

namespace plk {

// Halves an RGBA picture in both directions: each pixel out is the rounded mean of a 2 x 2 block in, as
// a linear filter gives at exactly half the size. `width` and `height` are the picture's own (the last
// column or row of an odd size is dropped); rows in are `stride` bytes apart, rows out width / 2 * 4.
void HalveRgba(const std::uint8_t* in, int width, int height, int stride, std::uint8_t* out);

}  // namespace plk
