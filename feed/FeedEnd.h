#pragma once

#include "platform/core/Component.h"

namespace plk {

// The line of an end of the feed ("You're up to date"), kept in the part of its card the drag has
// revealed and that the top bar and the salary line leave clear, so it never slides under either.
class FeedEnd : public Component {
 public:
  GameObject* line = nullptr;
  // Screen pixels covered from the top (the top bar) and from the bottom (the bars and the salary).
  float topClear = 0;
  float bottomClear = 0;

  void Update() override;
};

}  // namespace plk
