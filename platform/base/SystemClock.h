#pragma once

#include "platform/base/Clock.h"

namespace plk {

// The device's own clock.
class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace plk
