#pragma once

#include "platform/core/Component.h"

namespace plk {

// A drawing layer: everything below it draws in its sorting order (higher on top) and disappears, and
// stops taking input, while the canvas is disabled.
class Canvas : public Component {
 public:
  DrawPart Part() const override { return DrawPart::Canvas; }
  int sortingOrder = 0;
};

}  // namespace plk
