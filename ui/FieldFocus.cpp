/*
 * Each frame this compares the field's focus and text with what it last saw, restarts the blink on
 * a change, and moves the caret when the text is new.
 */
#include "ui/FieldFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/InputField.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/TextMeasure.h"

namespace plk {

void FieldFocus::Update() {
  if (!field) return;
  const bool focused = field->IsFocused();
  const double now = GetScene().Time();
  // Focus gained or text changed: the caret is shown from this moment, so typing never hides it.
  if (focused && (!_wasFocused || field->text != _placedFor)) _shownAt = now;
  _wasFocused = focused;
  if (ring) ring->SetActive(focused);
  if (!caret) return;
  // One blink lasts 1.06 s at the default: shown for the first 0.53 s, hidden for the rest.
  const bool on = focused && std::fmod(now - _shownAt, 2.0 * blinkSeconds) < blinkSeconds;
  caret->SetActive(on);
  if (!focused || field->text == _placedFor || !field->textComponent) return;
  const Text& label = *field->textComponent;
  const RectTransform& box = label.Object().transform;
  float width = 0;
  if (TextMeasure* measure = GetScene().services.text; measure && !field->text.empty())
    width = measure->Width(field->text, label.fontSize, label.bold);
  const float left = box.localPosition.x - box.sizeDelta.x * box.pivot.x;
  caret->transform.localPosition.x = left + std::min(width, box.sizeDelta.x) + gap;
  // Recorded last, because the blink restart above compares with the text of the previous
  // placement.
  _placedFor = field->text;
}

}  // namespace plk
