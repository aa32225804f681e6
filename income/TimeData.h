#pragma once

#include <string>

namespace plk {

// The world-time service's reply as the game reads it: only its "datetime" member.
struct TimeData {
  std::string datetime;
};

}  // namespace plk
