/*
 * Places active children in a grid by overwriting their anchors, pivot, size and x and y position,
 * and measures the room they need. Placing and measuring both skip inactive children and treat a
 * column count below 1 as 1, so they agree.
 */
#include "platform/core/GridLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace plk {

void GridLayout::Arrange() {
  GameObject& self = Object();
  int cols = std::max(1, columns);
  int index = 0;
  for (const auto& child : self.Children()) {
    if (!child->ActiveSelf()) continue;
    // Only active children advance the index, so hidden ones leave no gap. In 3 columns, index 4
    // lands in row 1, column 1.
    int row = index / cols;
    int col = index % cols;
    ++index;
    RectTransform& t = child->transform;
    t.anchorMin = t.anchorMax = {0, 1};
    t.pivot = {0.5f, 0.5f};
    t.sizeDelta = cellSize;
    // Offsets from the parent's top-left corner, y up.
    t.localPosition.x = padding + col * (cellSize.x + spacing.x) + cellSize.x / 2;
    t.localPosition.y = -(padding + row * (cellSize.y + spacing.y) + cellSize.y / 2);
  }
}

namespace {
int ActiveChildren(const GameObject& object) {
  int count = 0;
  for (const auto& child : object.Children())
    if (child->ActiveSelf()) ++count;
  return count;
}
}  // namespace

float GridLayout::PreferredHeight() const {
  int count = ActiveChildren(Object());
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  int rows = (count + std::max(1, columns) - 1) / std::max(1, columns);
  return rows == 0 ? 0 : 2 * padding + rows * cellSize.y + (rows - 1) * spacing.y;
}

}  // namespace plk

namespace plk {

float GridLayout::PreferredWidth() const {
  int cols = std::min(ActiveChildren(Object()), std::max(1, columns));
  return cols == 0 ? 0 : 2 * padding + cols * cellSize.x + (cols - 1) * spacing.x;
}

}  // namespace plk
