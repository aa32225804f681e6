#pragma once

#include <vector>

#include "platform/Component.h"

namespace plk {

class Image;

// A slowly shifting two-colour gradient that stands in for a clip while a panel has none to play.
class ClipPlaceholder : public Component {
 public:
  Image* target = nullptr;
  std::vector<Color> palette;
  float secondsPerColour = 4;
  int phase = 0;  // which palette colour this panel starts on

  void Update() override;
};

}  // namespace plk
