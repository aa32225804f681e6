#pragma once

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace plk {

class Image;

// One flying bonus icon: crosses the screen once in a straight line and, when tapped on the way,
// opens the bonus window with the sum fixed when it set off.
class FlyingBonus : public Component {
 public:
  // In the local coordinates of the spawner's object.
  Vec2 destination;
  float bonus = 0;
  // Units per second.
  float speed = 1;
  std::vector<std::string> bonus_sprites;
  // Where the drawn picture is shown.
  Image* picture = nullptr;
  // A gentle bob, in units and seconds per cycle; display only, the flight path stays straight.
  float bobHeight = 0;
  float bobPeriod = 1.6f;

  // Closer than this to the destination counts as arrived.
  static constexpr float kArrival = 5;
  static constexpr float kLeastBonus = 1;

  void CheckPos();
  void Click();

  void Start() override;
  void Update() override;

 private:
  float _age = 0;
};

}  // namespace plk
