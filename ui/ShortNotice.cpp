#include "ui/ShortNotice.h"

#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/Modal.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void ShortNotice::Show(std::string text) {
  if (!banner || !line || text.empty()) return;
  line->text = std::move(text);
  banner->SetActive(true);
  Place();
  _hideAt = GetScene().Time() + seconds;
}

namespace {
bool Overlaps(const RectF& a, const RectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool CoversAButton(const Scene& scene, const GameObject& object, const RectF& area) {
  for (const auto& child : object.Children()) {
    if (!child->ActiveSelf()) continue;
    if (auto* button = child->GetComponent<Button>();
        button && button->enabled && Overlaps(ScreenRectOf(scene, *child), area))
      return true;
    if (CoversAButton(scene, *child, area)) return true;
  }
  return false;
}
}  // namespace

void ShortNotice::Place() {
  Scene& scene = GetScene();
  if (!_placed) {
    _defaultY = banner->transform.localPosition.y;
    _placed = true;
  }
  banner->transform.localPosition.y = _defaultY;
  Modal* window = scene.TopModal();
  if (!window) return;
  const RectF at = ScreenRectOf(scene, *banner);
  // Clear of a control means a little room around it too: edges that touch read as one shape.
  constexpr float kClearance = 16;
  const RectF near{at.x - kClearance, at.y - kClearance, at.w + 2 * kClearance, at.h + 2 * kClearance};
  if (!CoversAButton(scene, window->Object(), near)) return;
  const auto* animator = window->GetComponent<Animator>();
  const GameObject& sheet = animator && animator->sheet ? *animator->sheet : window->Object();
  const RectF edge = ScreenRectOf(scene, sheet);
  constexpr float kGap = kClearance;
  const float height = static_cast<float>(scene.screen.height);
  float centre = edge.y + edge.h + kGap + at.h / 2;
  if (centre + at.h / 2 > height) centre = edge.y - kGap - at.h / 2;
  // From screen pixels (y down from the top) to the layer's centre-based, y-up position.
  banner->transform.localPosition.y += at.Center().y - centre;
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
