#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Localized.h"

namespace plk {

// One sponsor's offer in the deals catalogue: what signing gives, and who offers it.
struct Deal {
  enum class Type : std::int32_t { FollowerEveryClick = 0, WithdrawMultiplier = 1, AmountOfFollowers = 2 };

  Type type = Type::FollowerEveryClick;
  // Followers per tap, the salary multiplier, or the followers given at once.
  float deal = 0;
  // The catalogue price; every offer is priced afresh from the player's power when it appears.
  float cost = 0;
  LocalizedText name;
  // Sprite name of the sponsor's logo.
  std::string logo;
};

}  // namespace plk
