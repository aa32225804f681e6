#include "feed/FeedEnd.h"

#include <algorithm>

#include "platform/core/DrawList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace plk {

void FeedEnd::Update() {
  if (!line) return;
  Scene& scene = GetScene();
  line->transform.anchorMin = line->transform.anchorMax = {0.5f, 0.5f};
  const RectF card = ScreenRectOf(scene, Object());
  const float lineHeight = line->RectSize().y * line->transform.localScale.y;
  const float top = std::max(card.y, topClear);
  const float bottom = std::min(card.y + card.h, static_cast<float>(scene.screen.height) - bottomClear);
  // The middle of the clear part; while less of it shows than the line needs, the line keeps to the
  // edge the video pulls away from, sliding in with it.
  float centre = (top + bottom) / 2;
  if (bottom - top < lineHeight)
    centre = card.y + card.h / 2 < scene.screen.height / 2.f ? bottom - lineHeight / 2 : top + lineHeight / 2;
  // From screen pixels (y down) to a position from the card's centre (y up), at the card's scale.
  const float scale = Object().transform.localScale.y;
  line->transform.localPosition.y = (card.y + card.h / 2 - centre) / (scale != 0 ? scale : 1);
}

}  // namespace plk
