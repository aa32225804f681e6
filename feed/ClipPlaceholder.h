#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace plk {

class Image;

// Stands in for a clip until its first picture is decoded: a still of that picture when there is one, or
// its colours when they are known (so the clip takes over without a jump), otherwise a slowly shifting
// gradient.
class ClipPlaceholder : public Component {
 public:
  Image* target = nullptr;
  std::vector<Color> palette;
  float secondsPerColour = 4;
  int phase = 0;  // which palette colour this panel starts on

  // Holds the gradient from `top` to `bottom`, and the still `picture` over it when one is named, until
  // Release.
  void Hold(Color top, Color bottom, std::string picture = {});
  void Release();
  bool Held() const { return _held; }

  void Update() override;

 private:
  bool _held = false;
  Color _top;
  Color _bottom;
  std::string _picture;
};

}  // namespace plk
