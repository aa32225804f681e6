/*
 * Chooses what a panel's image shows: while held, a fixed still or gradient, otherwise a gradient
 * that wanders through the palette with scene time.
 */
#include "feed/ClipPlaceholder.h"

#include <cmath>

#include "platform/core/Image.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
Color Mix(Color a, Color b, float t) {
  auto lerp = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), 255};
}
}  // namespace

void ClipPlaceholder::Hold(Color top, Color bottom, std::string picture) {
  _held = true;
  _top = top;
  _bottom = bottom;
  _picture = std::move(picture);
  // Applied at once, so the image doesn't show the old colours until the next frame.
  Update();
}

void ClipPlaceholder::Release() {
  _held = false;
  _picture.clear();
  // Otherwise the still would stay over the moving gradient.
  if (target) target->sprite.clear();
}

void ClipPlaceholder::Update() {
  if (_held) {
    if (target) {
      // A still is drawn in its own colours; without one the gradient of the picture's colours.
      target->sprite = _picture;
      target->color = _picture.empty() ? _top : Color{255, 255, 255, 255};
      target->gradientBottom = _bottom;
    }
    return;
  }
  if (!target || palette.size() < 2) return;
  // At 5 seconds, with 4 per colour and phase 0, position is 1.25: colour 1 blends towards 2, with
  // t = 0.25 smoothed to about 0.16.
  double position = GetScene().Time() / secondsPerColour + phase;
  auto n = palette.size();
  auto i = static_cast<std::size_t>(std::floor(position)) % n;
  float t = static_cast<float>(position - std::floor(position));
  // Smooth in and out of each colour.
  t = t * t * (3 - 2 * t);
  target->color = Mix(palette[i], palette[(i + 1) % n], t);
  target->gradientBottom = Mix(palette[(i + 2) % n], palette[(i + 3) % n], t);
}

}  // namespace plk
