#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "ui/mText.h"

namespace plk {

// An information pop-up that its button opens and closes in turn; its captions are localized on
// every opening.
class InfoButton : public Component {
 public:
  std::vector<mText> t;
  // The pop-up, driven by the float parameter "isOpened" of its animator.
  GameObject* info = nullptr;
  bool isOpened = false;

  void ClickInfo();
  void CloseInfo();

 private:
  void SetOpened(bool opened);
};

}  // namespace plk
