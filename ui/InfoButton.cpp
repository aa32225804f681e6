/*
 * Toggles the pop-up through its animator and fills in the captions on opening, so they follow the
 * language then set.
 */
#include "ui/InfoButton.h"

#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void InfoButton::ClickInfo() {
  if (isOpened) {
    SetOpened(false);
    return;
  }
  SetOpened(true);
  const PlayerPrefs& prefs = GetScene().prefs;
  for (const mText& entry : t)
    if (entry.text) entry.text->text = Localize(entry.language_text, prefs);
}

void InfoButton::CloseInfo() {
  SetOpened(false);
}

// The flag changes even without a pop-up or animator, so ClickInfo keeps alternating.
void InfoButton::SetOpened(bool opened) {
  isOpened = opened;
  if (!info) return;
  if (auto* animator = info->GetComponent<Animator>()) animator->SetFloat("isOpened", opened ? 1.f : 0.f);
}

}  // namespace plk
