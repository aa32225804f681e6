#include "ui/ButtonWhen.h"

#include "platform/Button.h"
#include "ui/ShortNotice.h"

namespace plk {

void ButtonWhen::Start() {
  if (!button) return;
  button->onRefused = [this] {
    // Asked again at the tap: what changed since the last frame (a script, a timer) counts.
    if (canAct && canAct()) {
      button->interactable = true;
      button->Click();
    } else if (why) {
      ShowNotice(GetScene(), why());
    }
  };
}

void ButtonWhen::Update() {
  if (button && canAct) button->interactable = canAct();
}

}  // namespace plk
