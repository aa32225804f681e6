#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace plk {

// A pressable element: calls its click handlers when tapped while interactable (its refusal otherwise),
// and shrinks a little under the finger so every tap answers at once.
class Button : public Component {
 public:
  DrawPart Part() const override { return DrawPart::Button; }
  bool interactable = true;
  // Large tap areas (a whole video) do not shrink; small buttons do.
  bool pressFeedback = true;
  std::vector<std::function<void()>> onClick;
  // Called instead when it is tapped while not interactable, so the control can say why.
  std::function<void()> onRefused;

  void AddListener(std::function<void()> call) { onClick.push_back(std::move(call)); }
  void Click();

  bool HandlesClick() const override { return true; }
  void OnPointerClick(const PointerEvent&) override { Click(); }
  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override { _held = false; }

 private:
  Routine SpringBack();

  bool _held = false;
  bool _springing = false;
  std::int64_t _springFrame = 0;
};

}  // namespace plk
