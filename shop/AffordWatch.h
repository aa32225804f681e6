#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace plk {

class SaveScript;

// Keeps the upgrades page in step with the player's money: refreshes every row (buttons, prices, the dot
// on the upgrades button) when the money or the level changed since the last refresh, so the work is not
// redone every frame.
class AffordWatch : public Component {
 public:
  SaveScript* save = nullptr;
  // The dot on the upgrades button; it starts shown so its partners find it by its tag and is hidden
  // before the first refresh.
  GameObject* dot = nullptr;

  void Update() override;

 private:
  bool _primed = false;
  float _money = 0;
  std::int32_t _level = 0;
};

}  // namespace plk
