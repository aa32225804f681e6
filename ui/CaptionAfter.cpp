/*
 * Measures the value's text when it has changed and fits the caption's box between the drawn end
 * and the row's right edge.
 */
#include "ui/CaptionAfter.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/TextMeasure.h"

namespace plk {

void CaptionAfter::Update() {
  if (!value || !caption) return;
  if (_placed && value->text == _placedFor) return;
  TextMeasure* measure = GetScene().services.text;
  if (!measure) return;
  RectTransform& box = value->Object().transform;
  const float left = box.localPosition.x - box.sizeDelta.x * box.pivot.x;
  // A value that shrinks to fit never draws wider than its box.
  const float drawn = std::min(measure->Width(value->text, value->fontSize, value->bold), box.sizeDelta.x);
  RectTransform& after = caption->Object().transform;
  const float start = left + drawn + gap;
  // From a start of 400 to a rowRight of 600 the width is 200; a pivot of 0.5 puts x at 500.
  after.sizeDelta.x = std::max(0.f, rowRight - start);
  after.localPosition.x = start + after.sizeDelta.x * after.pivot.x;
  _placedFor = value->text;
  _placed = true;
}

}  // namespace plk
