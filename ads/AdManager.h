#pragma once

#include <string>

#include "platform/core/Component.h"

namespace plk {

// Marks the object that carries the ad manager (tag "AdManager"); it has no fields or behaviour.
class AdManager : public Component {};

// The ad unit identifiers of one advertisement slot, one per mobile platform.
struct AdMobAdId {
  std::string androidId;
  std::string iosId;
};

}  // namespace plk
