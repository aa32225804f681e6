#include "ui/ButtonWhen.h"

#include "platform/core/Button.h"
#include "ui/ShortNotice.h"

namespace plk {

void ButtonWhen::Start() {
  if (!button) return;
  // Asked again at the tap: what changed since the last frame (a script, a timer) counts.
  SayWhyWhenRefused(*button, [this] { return canAct && canAct() ? std::string() : why ? why() : "?"; });
}

void ButtonWhen::Update() {
  if (button && canAct) button->interactable = canAct();
}

}  // namespace plk
