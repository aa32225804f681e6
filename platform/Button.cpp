#include "platform/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace plk {

namespace {
constexpr float kPressedScale = 0.94f;
}  // namespace

void Button::Click() {
  if (!interactable) return;
  // Handlers may add listeners or destroy this object; run the ones present at the tap.
  auto handlers = onClick;
  for (auto& handler : handlers) handler();
}

void Button::OnPointerDown(const PointerEvent&) {
  _held = interactable;
  if (_held && pressFeedback) Object().visual.pressScale = kPressedScale;
}

void Button::Update() {
  // Ease towards the pressed size, then spring back after release.
  float target = _held && pressFeedback ? kPressedScale : 1.f;
  float& scale = Object().visual.pressScale;
  float rate = static_cast<float>(std::min(1.0, GetScene().DeltaTime() * 25.0));
  scale += (target - scale) * rate;
  if (std::abs(scale - target) < 0.002f) scale = target;
}

}  // namespace plk
