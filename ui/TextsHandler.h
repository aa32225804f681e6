#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace plk {

class Text;

// The labels that show the player's name and bio; the profile editor writes into them.
class TextsHandler : public Component {
 public:
  // 0: the name; 1: the name with a leading "@".
  std::vector<Text*> NameTexts;
  Text* BioTexts = nullptr;
};

}  // namespace plk
