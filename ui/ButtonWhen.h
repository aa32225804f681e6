#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace plk {

class Button;

// Keeps a button interactable exactly while its action would do something, so that it looks the part
// (a button that cannot act is drawn dimmed); a tap on it then says `why` on the scene's notice.
class ButtonWhen : public Component {
 public:
  Button* button = nullptr;
  std::function<bool()> canAct;
  std::function<std::string()> why;

  void Start() override;
  void Update() override;
};

}  // namespace plk
