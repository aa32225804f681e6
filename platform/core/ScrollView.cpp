#include "platform/core/ScrollView.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace plk {

void ScrollView::OnBeginDrag(const PointerEvent&) {
  if (content) _start = horizontal ? content->transform.localPosition.x : content->transform.localPosition.y;
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!content) return;
  Vec2 view = Object().RectSize();
  Vec2 size = content->RectSize();
  if (horizontal) {
    // Content pinned at its left edge: it may move left until its right edge meets the view's.
    float lowest = std::min(0.f, view.x - size.x);
    content->transform.localPosition.x = std::clamp(_start + (e.position.x - e.pressPosition.x), lowest, 0.f);
  } else {
    float highest = std::max(0.f, size.y - view.y);
    content->transform.localPosition.y =
        std::clamp(_start - (e.position.y - e.pressPosition.y), 0.f, highest);
  }
}

}  // namespace plk
