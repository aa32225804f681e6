#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace plk {

class Image;

// Stands in for a clip until its first picture is decoded: the clip's own first-frame colours when they
// are known (so the picture takes over without a change of hue), otherwise a slowly shifting gradient.
class ClipPlaceholder : public Component {
 public:
  Image* target = nullptr;
  std::vector<Color> palette;
  float secondsPerColour = 4;
  int phase = 0;  // which palette colour this panel starts on

  // Holds the gradient from `top` to `bottom` until Release.
  void Hold(Color top, Color bottom);
  void Release() { _held = false; }
  bool Held() const { return _held; }

  void Update() override;

 private:
  bool _held = false;
  Color _top;
  Color _bottom;
};

}  // namespace plk
