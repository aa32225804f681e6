#pragma once

#include <cstdint>

#include "platform/core/Localized.h"

namespace plk {

// Which power an upgrade row raises.
enum class WhatUpgrade : std::int32_t { perClick = 0, perSecond = 1 };

// What the content gives one upgrade row: its texts, base price, gain and the level that unlocks it.
struct UpgradeRow {
  // The English title is also the preference key of the row's level, so titles must be unique.
  LocalizedText title;
  LocalizedText gives;
  LocalizedText locked;
  WhatUpgrade kind = WhatUpgrade::perClick;
  float cost = 1000;
  float gain = 10;
  std::int32_t requiredLevel = 1;
};

}  // namespace plk
