#pragma once

#include <string>

#include "platform/core/Component.h"

namespace plk {

class InputField;

// Shows which text field has the keyboard: a ring around it and a blinking caret after the typed text,
// both only while it is focused. The caret shows at once on focus and after each keystroke.
class FieldFocus : public Component {
 public:
  InputField* field = nullptr;
  GameObject* ring = nullptr;
  GameObject* caret = nullptr;
  float blinkSeconds = 0.53f;
  float gap = 3;

  void Update() override;

 private:
  bool _wasFocused = false;
  double _shownAt = 0;
  std::string _placedFor;
};

}  // namespace plk
