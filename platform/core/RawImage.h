#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Texture.h"

namespace plk {

// An element that shows a texture (a video frame, a camera picture), stretched over its rectangle.
class RawImage : public Component {
 public:
  DrawPart Part() const override { return DrawPart::Picture; }
  std::shared_ptr<Texture> texture;
  Color color;
  bool raycastTarget = true;
  // Keeps the texture's proportions instead: as high as the rectangle and centred across it, so a
  // clip of another shape is neither squeezed nor stretched (a mask above clips what sticks out).
  bool fitHeight = false;
};

}  // namespace plk
