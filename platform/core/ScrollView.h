#pragma once

#include "platform/core/Component.h"

namespace plk {

class GameObject;

// Lets the player drag a content object along one axis inside its own rectangle, stopping at the ends.
class ScrollView : public Component {
 public:
  GameObject* content = nullptr;
  bool horizontal = true;

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  // Moves the content `amount` pixels on towards its end (back towards its start when negative),
  // within the same ends as a drag; false when it was already there.
  bool ScrollBy(float amount);

 private:
  void MoveTo(float offset);
  float _start = 0;
};

}  // namespace plk
