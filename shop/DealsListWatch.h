#pragma once

#include "platform/core/Component.h"

namespace plk {

class DealsContainer;
class GridLayout;

// The inbox's list of offers: keeps its content as tall as its rows, so it scrolls exactly as far as they
// reach, and shows the empty state while no offer waits.
class DealsListWatch : public Component {
 public:
  DealsContainer* deals = nullptr;
  // The grid that places the rows, on the list's content.
  GridLayout* grid = nullptr;
  // The list's visible window.
  GameObject* view = nullptr;
  GameObject* empty = nullptr;

  void Update() override;
};

}  // namespace plk
