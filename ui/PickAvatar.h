#pragma once

#include <array>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace plk {

class Image;
class SaveScript;

// One button of the avatar grid: picks its avatar at once, without the editor's save.
class PickAvatar : public Component {
 public:
  int avatar_num = 0;
  SaveScript* GameManager = nullptr;
  Image* Avatar_image = nullptr;
  Image* avatar = nullptr;
  // The ring around the picture that shows the choice (the picture itself keeps its colours); null: the
  // picture is tinted.
  Image* frame = nullptr;
  // 0: normal tint; 1: selected tint.
  std::array<Color, 2> c{};

  void Pick();

  void Start() override;
};

}  // namespace plk
