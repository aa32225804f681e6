/*
 * Measures with fonts searched for at the first call, at whole pixels, and estimates when the size
 * rounds below one or no width comes back.
 */
#include "platform/render/FontMeasure.h"

#include <cmath>

namespace plk {

FontMeasure::FontMeasure() = default;

float FontMeasure::Width(std::string_view utf8, float pixels, bool bold) {
  int size = static_cast<int>(std::lround(pixels));
  if (!_fonts) _fonts.emplace(FontStack::FindSystemFaces());
  int width = size > 0 ? _fonts->Width(std::string(utf8), size, bold) : -1;
  if (width < 0) return _estimate.Width(utf8, pixels, bold);
  return static_cast<float>(width);
}

}  // namespace plk
