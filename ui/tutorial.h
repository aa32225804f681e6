#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "ui/popUp.h"

namespace plk {

class GameObject;
class VideoHandler;

// The first-run guide: after the privacy consent a start window asks for the language, then numbered
// pop-ups walk the player through the game, one step at a time. Scene controls and the composer advance
// it with ClickButton(the step they begin), timers the last three; once the step passes the last pop-up
// the guide is done for good ("didTutorial").
class tutorial : public Component {
 public:
  // The steps, named after what their pop-up is about; pop-up k shows during step k.
  enum Step : int {
    kFeed = 1,  // begun by the language choice
    kUpgrades = 2,
    kInbox = 3,
    kProfile = 4,
    kComposer = 5,
    kCategory = 6,  // begun by a description long enough
    kPublish = 7,   // begun by a category chosen during kCategory
    kTapVideo = 8,
    kWithdraw = 9,
    kTapFast = 10,   // begun by a withdrawal, or by a timer 3 s into kWithdraw
    kSettings = 11,  // 3 s into kTapFast
    kReady = 12,     // 3 s into kSettings
  };

  // Element k - 1 belongs to step k.
  std::vector<popUp> pops;
  GameObject* startTut = nullptr;
  int popUpIndex = 0;
  bool was9 = false;
  bool was10 = false;
  bool was11 = false;
  bool isOpened = false;
  VideoHandler* vh = nullptr;

  // Set by the scene, element k - 1 for step k (an empty function: nothing):
  //  - whether what step k asks for holds now; checked every frame, so a step moves on whenever its
  //    condition became true, also before the step began;
  //  - the control step k is about, whose place the step's ring and arrow follow (null: not on screen,
  //    so neither is shown).
  std::vector<std::function<bool()>> stepDone;
  std::vector<std::function<GameObject*()>> pointsAt;
  // Whether a window the current step is not about is open above the guide: the guide then steps aside.
  std::function<bool(GameObject* control)> windowAbove;
  // The last steps move on by timers unless the scene lets them wait for their controls.
  bool timedSteps = true;

  static constexpr float kTimedStepSeconds = 3;
  static constexpr float kHideAfterCloseSeconds = 0.5f;
  // How much larger than its control a ring is, and the room between the ring and its arrow.
  static constexpr float kRingMargin = 24;
  static constexpr float kArrowGap = 50;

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
  // Places the current pop-up's ring and arrow on its control; returns that control.
  GameObject* PointAtControl();
};

}  // namespace plk
