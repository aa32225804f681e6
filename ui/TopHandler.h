#pragma once

#include "platform/Component.h"
#include "platform/Localized.h"

namespace plk {

struct Screen;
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

  void CheckResolution();
  void SetLanguage();
  // Screens taller than twice their width get the compact bars.
  static bool IsTall(const Screen& screen);

  void Awake() override;
  void Start() override;
};

}  // namespace plk
