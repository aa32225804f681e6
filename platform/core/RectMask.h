#pragma once

#include "platform/core/Component.h"

namespace plk {

// Clips what its object's children draw to the object's rectangle; a masked subtree that lies wholly
// off screen is skipped when drawing and hit-testing.
class RectMask : public Component {
 public:
  DrawPart Part() const override { return DrawPart::Mask; }
};

}  // namespace plk
