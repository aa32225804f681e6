#include "platform/core/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
constexpr float kPressedScale = 0.94f;
}  // namespace

void Button::Click() {
  if (!interactable) {
    if (onRefused) onRefused();
    return;
  }
  // Handlers may add listeners or destroy this object; run the ones present at the tap.
  auto handlers = onClick;
  for (auto& handler : handlers) handler();
}

void Button::OnPointerDown(const PointerEvent&) {
  _held = interactable;
  if (!_held || !pressFeedback) return;
  Object().visual.pressScale = kPressedScale;
  // A routine stopped by deactivation no longer runs; start a new one then.
  if (!_springing || GetScene().FrameCount() - _springFrame > 1) StartCoroutine(SpringBack());
}

// Holds the pressed size while the finger stays down, then eases back to full size.
Routine Button::SpringBack() {
  _springing = true;
  _springFrame = GetScene().FrameCount();
  float& scale = Object().visual.pressScale;
  // Stopped part way (the button hidden, often by its own click), it is shown at full size again.
  struct Release {
    Button& button;
    float& scale;
    ~Release() {
      button._springing = false;
      scale = 1;
    }
  } release{*this, scale};
  while (_held || scale < 1) {
    co_await NextFrame();
    _springFrame = GetScene().FrameCount();
    float target = _held ? kPressedScale : 1.f;
    float rate = static_cast<float>(std::min(1.0, GetScene().DeltaTime() * 25.0));
    scale += (target - scale) * rate;
    if (std::abs(scale - target) < 0.002f) scale = target;
  }
}

}  // namespace plk
