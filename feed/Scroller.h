#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace plk {

class GameObject;

// Keeps only nine rows of a long list active, around where the list has been scrolled to.
class Scroller : public Component {
 public:
  std::vector<GameObject*> items;

  void Start() override;
  void Update() override;
};

}  // namespace plk
