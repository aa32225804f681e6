#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace plk {

// The world-time service's reply as the game reads it: its "datetime" member, and the moment it names.
struct TimeData {
  std::string datetime;
  // The service's local date and time, to the second.
  std::chrono::local_seconds local{};
  // How far the service's zone is ahead of UTC ("+01:00" is 60 minutes, "Z" none); nullopt when the
  // text gives no offset, as the stamps of older versions may not.
  std::optional<std::chrono::minutes> offset;
};

}  // namespace plk
