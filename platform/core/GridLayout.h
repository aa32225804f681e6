#pragma once

#include "platform/core/Component.h"

namespace plk {

// Arranges the active children of its object in rows of `columns` cells, left to right and top down,
// starting at the top-left corner of the object's rectangle (after `padding`).
class GridLayout : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing;
  float padding = 0;
  int columns = 1;

  void Update() override { Arrange(); }
  void Arrange();
  // The height the grid needs for its active children.
  float PreferredHeight() const;
  // The width the grid needs for its active children (the widest row).
  float PreferredWidth() const;
};

}  // namespace plk
