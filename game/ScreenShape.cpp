/*
 * Classifies a screen by its height-to-width ratio.
 */
#include "game/ScreenShape.h"

#include "platform/core/Scene.h"

namespace plk {

namespace {
constexpr float kTallRatio = 2.0f;
}  // namespace

bool IsTall(const Screen& screen) {
  // Without a positive width the ratio is 0, so the screen counts as ordinary.
  float ratio = screen.width > 0 ? static_cast<float>(screen.height) / static_cast<float>(screen.width) : 0;
  return ratio > kTallRatio;
}

}  // namespace plk
