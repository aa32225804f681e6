#pragma once

#include "platform/Component.h"

namespace plk {

class SaveScript;

// The "+N views" that rises from the finger after a tap and fades away.
class FloatingText : public Component {
 public:
  float DestroyTime = 1;
  SaveScript* GameManager = nullptr;
  // How far it rises over its life, in world units (display only).
  float rise = 140;

  void Start() override;
  void Update() override;

 private:
  float _age = 0;
  float _baseY = 0;
};

}  // namespace plk
