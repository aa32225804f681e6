#pragma once

#include "platform/core/Component.h"

namespace plk {

// Removes a transient effect object after a set time.
class DestroyAfterTime : public Component {
 public:
  float timeToDestroy = 1;

  void Start() override { _timer = timeToDestroy; }
  void Update() override;

 private:
  float _timer = 0;
};

}  // namespace plk
