#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Button;
class GameObject;
class Image;
class SaveScript;
class Text;
class VideoHandler;

// One category tile of the composer's strip: shows the thumbnail, stays locked below its level, and
// chooses its category when tapped.
class VidChoose : public Component {
 public:
  std::int32_t type = 0;
  std::int32_t requiredLevel = 0;
  GameObject* locker = nullptr;
  Text* requiredLevel_text = nullptr;
  LocalizedText requiredLevel_lan;
  SaveScript* GameManager = nullptr;
  std::array<Color, 2> c{};
  plk::Image* Image = nullptr;
  VideoHandler* videoHandler = nullptr;
  // The tile's own background (coloured by selection) and its button.
  plk::Image* background = nullptr;
  Button* button = nullptr;
  // The category's name on the tile.
  Text* name_text = nullptr;

  void Select();
  void Deselect();
  void Check();
  void SetRequiredLevel();

  void Start() override;
};

}  // namespace plk
