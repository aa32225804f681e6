#pragma once

#include <string>

#include "platform/core/Component.h"

namespace plk {

// A text label (UTF-8) drawn inside its rectangle.
class Text : public Component {
 public:
  DrawPart Part() const override { return DrawPart::Picture; }
  enum class Align { Start, Center, End };

  std::string text;
  float fontSize = 36;
  bool bold = false;
  Color color;
  Align horizontal = Align::Center;
  Align vertical = Align::Center;
  bool shadow = false;
  bool wrap = false;
  int maxLines = 0;  // 0: no limit; otherwise the last line ends with an ellipsis
  // A single line wider than its rectangle is drawn smaller until it fits (long translations).
  bool shrinkToFit = false;
  bool raycastTarget = false;
};

}  // namespace plk
