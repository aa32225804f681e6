#pragma once

#include <chrono>

namespace plk {

// The wall clock (the date and time of day), apart from game time, which only Scene::Step advances.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
};

}  // namespace plk
