#pragma once

#include "platform/core/Localized.h"

namespace plk {

class GameObject;
class Text;

// One pop-up of the first-run guide: its window (absent for a step without one) and its text.
struct popUp {
  GameObject* PopUpObject = nullptr;
  Text* PopUpText = nullptr;
  LocalizedText PopUpS;
  // The ring around the control the step is about and the arrow at it; either may be absent.
  GameObject* ring = nullptr;
  GameObject* arrow = nullptr;
};

}  // namespace plk
