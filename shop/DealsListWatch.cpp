/*
 * Resizes the content before clamping the scroll position, so a list that has just lost rows
 * cannot stay scrolled past its new end.
 */
#include "shop/DealsListWatch.h"

#include <algorithm>

#include "platform/core/GridLayout.h"
#include "shop/DealsContainer.h"

namespace plk {

void DealsListWatch::Update() {
  if (!deals || !grid || !view || !empty) return;
  bool none = deals->listOfDeals.empty();
  if (empty->ActiveSelf() != none) empty->SetActive(none);
  RectTransform& content = grid->Object().transform;
  content.sizeDelta.y = grid->PreferredHeight();
  // Rows 900 tall in a window of 600 scroll from 0 to 300; shorter content stays at 0.
  float highest = std::max(0.f, content.sizeDelta.y - view->RectSize().y);
  content.localPosition.y = std::clamp(content.localPosition.y, 0.f, highest);
}

}  // namespace plk
