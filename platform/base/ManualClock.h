#pragma once

#include "platform/base/Clock.h"

namespace plk {

// A clock that stands still until a test moves it, so runs do not depend on when they run.
class ManualClock : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return now; }

  // 2026-01-01 00:00:00 UTC.
  std::chrono::system_clock::time_point now{std::chrono::seconds(1767225600)};
};

}  // namespace plk
