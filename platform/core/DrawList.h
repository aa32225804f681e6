#pragma once

#include <vector>

#include "platform/base/Math.h"

namespace plk {

class Scene;
class GameObject;
class Component;

// One thing to draw this frame, in screen coordinates, back to front. The window backend draws these;
// the scene hit-tests them in reverse for pointer input.
struct DrawItem {
  enum class Kind { Image, Text, RawImage, Particles };
  Kind kind;
  const Component* component;
  GameObject* object;
  RectF rect;   // screen rectangle, y down
  float scale;  // world-to-screen scale, for font sizes and stroke widths
  float alpha;  // accumulated visual opacity
  bool dimmed;  // a button that is not interactable
  bool raycastTarget;
  RectF clip;  // screen area the item may draw in (the whole screen unless masked)
  bool inert;  // inside a closing window: a tap on it stops there and reaches nothing
};

// Walks the active, enabled part of the scene in drawing order (parents before children, siblings in
// order, canvases by sorting order).
std::vector<DrawItem> BuildDrawList(Scene& scene);
// The screen rectangle of an object's transform (without display-only animation).
RectF ScreenRectOf(const Scene& scene, const GameObject& object);

}  // namespace plk
