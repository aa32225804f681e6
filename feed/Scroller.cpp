#include "feed/Scroller.h"

#include "platform/core/GridLayout.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
constexpr float kFreezeLayoutSeconds = 2;
constexpr float kRowOffset = 5000;
constexpr float kRowHeight = 200;
constexpr int kVisibleRows = 9;
}  // namespace

void Scroller::Start() {
  // Once the layout has placed the rows, it stops, so rows keep their places while some are inactive.
  Invoke("FreezeLayout", kFreezeLayoutSeconds, [this] {
    if (auto* grid = GetComponent<GridLayout>()) grid->SetEnabled(false);
  });
}

void Scroller::Update() {
  auto* grid = GetComponent<GridLayout>();
  if (grid && grid->enabled) return;
  int first = static_cast<int>((Object().transform.localPosition.y + kRowOffset) / kRowHeight);
  for (std::size_t j = 0; j < items.size(); ++j) {
    int row = static_cast<int>(j);
    if (items[j]) items[j]->SetActive(first - 1 < row && row < first + kVisibleRows);
  }
}

}  // namespace plk
