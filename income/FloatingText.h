#pragma once

#include "platform/core/Component.h"

namespace plk {

class SaveScript;

// The "+N views" that rises from the finger after a tap and fades away.
class FloatingText : public Component {
 public:
  float DestroyTime = 1;
  SaveScript* GameManager = nullptr;
  // How far it rises over its life, in world units (display only); each text takes its own rise in
  // this range and a sideways drift, so a burst of taps fans out instead of stacking.
  float rise = 140;
  float riseLowest = 120;
  float riseHighest = 160;
  float driftWidest = 130;
  // The most texts shown at once; a newer one hides the oldest.
  static constexpr int kMostAlive = 12;

  void Start() override;
  void Update() override;

 private:
  float _age = 0;
  float _baseY = 0;
  float _drift = 0;
};

}  // namespace plk
