#include "ui/ShortNotice.h"

#include "platform/core/Button.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void ShortNotice::Show(std::string text) {
  if (!banner || !line || text.empty()) return;
  line->text = std::move(text);
  banner->SetActive(true);
  _hideAt = GetScene().Time() + seconds;
}

bool ShortNotice::Showing() const {
  return banner && banner->ActiveSelf();
}

void ShortNotice::Update() {
  if (Showing() && GetScene().Time() >= _hideAt) banner->SetActive(false);
}

void ShowNotice(Scene& scene, std::string text) {
  // Looked up when needed: the notice is built with the windows, after most controls.
  if (auto* notice = scene.FindObjectOfType<ShortNotice>()) notice->Show(std::move(text));
}

void SayWhyWhenRefused(Button& button, std::function<std::string()> why) {
  button.onRefused = [&button, why = std::move(why)] {
    std::string reason = why();
    if (!reason.empty()) {
      ShowNotice(button.GetScene(), std::move(reason));
      return;
    }
    // Nothing stops it any more (the state changed since the button was last updated): it acts.
    button.interactable = true;
    button.Click();
  };
}

}  // namespace plk
