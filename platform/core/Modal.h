#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace plk {

// A window that owns the keys while it is open: the scene gives keys to the top-most open one only
// (the highest canvas order on its object, the latest made among equals), never to what lies below.
// Open while its object's window animator says so, or while `isOpen` does when that is given.
class Modal : public Component {
 public:
  std::function<bool()> isOpen;
  // Escape (and a pad's B) closes it this way; empty for a window that waits for its answer.
  std::function<void()> close;

  bool IsOpen() const;
  // The drawing layer it sits in (its object's canvas), the top-most of open windows wins.
  int Layer() const;
};

}  // namespace plk
