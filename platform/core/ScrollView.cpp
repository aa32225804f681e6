#include "platform/core/ScrollView.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace plk {

void ScrollView::OnBeginDrag(const PointerEvent&) {
  if (content) _start = horizontal ? content->transform.localPosition.x : content->transform.localPosition.y;
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!content) return;
  MoveTo(horizontal ? _start + (e.position.x - e.pressPosition.x)
                    : _start - (e.position.y - e.pressPosition.y));
}

bool ScrollView::ScrollBy(float amount) {
  if (!content) return false;
  const Vec3 before = content->transform.localPosition;
  // Sideways the content moves left to show what follows; downwards its offset grows.
  MoveTo(horizontal ? before.x - amount : before.y + amount);
  return content->transform.localPosition.x != before.x || content->transform.localPosition.y != before.y;
}

void ScrollView::MoveTo(float offset) {
  Vec2 view = Object().RectSize();
  Vec2 size = content->RectSize();
  if (horizontal) {
    // Content pinned at its left edge: it may move left until its right edge meets the view's.
    float lowest = std::min(0.f, view.x - size.x);
    content->transform.localPosition.x = std::clamp(offset, lowest, 0.f);
  } else {
    float highest = std::max(0.f, size.y - view.y);
    content->transform.localPosition.y = std::clamp(offset, 0.f, highest);
  }
}

}  // namespace plk
