#include "ui/SafeArea.h"

#include "platform/core/Scene.h"

namespace plk {

void SafeArea::Awake() {
  rectTransform = &Object().transform;
  const Screen& screen = GetScene().screen;
  safeArea = screen.safeArea;
  if (screen.width <= 0 || screen.height <= 0) {
    GetScene().log.Warning("SafeArea: the screen has no size, " + Object().Path() + " keeps its anchors");
    return;
  }
  float width = static_cast<float>(screen.width);
  float height = static_cast<float>(screen.height);
  // Anchors count y up from the bottom, the device's rectangle counts it down from the top.
  float bottom = height - (safeArea.y + safeArea.h);
  minAnchor = {safeArea.x / width, bottom / height};
  maxAnchor = {(safeArea.x + safeArea.w) / width, (bottom + safeArea.h) / height};
  rectTransform->anchorMin = minAnchor;
  rectTransform->anchorMax = maxAnchor;
}

}  // namespace plk
