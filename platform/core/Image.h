#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"

namespace plk {

// A picture element: a named sprite (an SVG picture), or a plain (optionally rounded, optionally gradient)
// rectangle when no sprite is set, tinted by `color` and cut to `fillAmount` along the fill direction.
class Image : public Component {
 public:
  DrawPart Part() const override { return DrawPart::Picture; }
  enum class Fill { None, Horizontal, Vertical };

  std::string sprite;
  Color color;
  std::optional<Color> gradientBottom;  // a vertical gradient from `color` at the top
  float fillAmount = 1;
  Fill fillMethod = Fill::None;
  bool preserveAspect = false;
  float cornerRadius = 0;
  float outlineWidth = 0;  // above zero: only the outline is drawn
  bool raycastTarget = true;
  // A soft dark copy under a sprite, so white icons read on bright clips.
  bool shadow = false;
};

}  // namespace plk
