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
};

}  // namespace plk
