#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace plk {

struct RectTransform;

// Fits its object's rectangle to the part of the screen that notches and system bars leave free, once,
// when the object is created.
class SafeArea : public Component {
 public:
  RectTransform* rectTransform = nullptr;
  // As the device reports it: pixels, origin top-left, y down.
  RectF safeArea;
  // Fractions of the screen, origin bottom-left, y up (as anchors are).
  Vec2 minAnchor;
  Vec2 maxAnchor;

  void Awake() override;
};

}  // namespace plk
