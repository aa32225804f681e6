#pragma once

#include <cstdint>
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
