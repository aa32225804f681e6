#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "ui/popUp.h"

namespace plk {

class GameObject;
class VideoHandler;

// The first-run guide: after the privacy consent a start window asks for the language, then numbered
// pop-ups walk the player through the game, one step at a time. Scene controls advance it with
// ClickButton(their step), the composer with 6 and 7, timers with 10 to 12; once the step passes the
// last pop-up the guide is done for good ("didTutorial").
class tutorial : public Component {
 public:
  // Element k - 1 belongs to step k.
  std::vector<popUp> pops;
  GameObject* startTut = nullptr;
  int popUpIndex = 0;
  bool was9 = false;
  bool was10 = false;
  bool was11 = false;
  bool isOpened = false;
  VideoHandler* vh = nullptr;

  static constexpr float kTimedStepSeconds = 3;
  static constexpr float kHideAfterCloseSeconds = 0.5f;

  // Advances when `whenPopUp` is the next step; either way shows the current step's pop-up only.
  void ClickButton(int whenPopUp);
  // The start window's language buttons: 0 English, 1 Polish. Writes the choice and reloads.
  void SetLanguage(int language);
  void TurnOff(GameObject& g);

  void Start() override;
  void Update() override;

 private:
  void StartTimer(int step);
  void HideIfClosed(GameObject* object);
};

}  // namespace plk
