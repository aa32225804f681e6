#pragma once

#include "game/ScreenShape.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Text;

// The top and bottom bars: shrinks them and pulls the top-bar buttons inwards on tall screens, and
// localizes two top-bar captions.
class TopHandler : public Component {
 public:
  Text* Revenue_text = nullptr;
  Text* Level_text = nullptr;
  LocalizedText Revenue_s;
  LocalizedText Level_s;
  GameObject* topPanel = nullptr;
  GameObject* bottomPanel = nullptr;
  // Each _click object is the tap area laid over the button of the same name.
  GameObject* bECPM = nullptr;
  GameObject* bECPM_click = nullptr;
  GameObject* bRevenue = nullptr;
  GameObject* bRevenue_click = nullptr;
  GameObject* bLeaderboard = nullptr;
  GameObject* bLeaderboard_click = nullptr;
  // The layout the scene gives both bars: their scale, the across-position of the left-hand buttons
  // (bECPM, bRevenue) and of bLeaderboard. On tall screens the bottom bar also moves up to
  // `tallBottomY`; on ordinary ones it stays where the scene placed it.
  Shaped<float> barScale{1, 1};
  Shaped<float> leftX;
  Shaped<float> rightX;
  float tallBottomY = 0;

  void CheckResolution();
  void SetLanguage();

  void Awake() override;
  void Start() override;
};

}  // namespace plk
