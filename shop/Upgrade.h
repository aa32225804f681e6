#pragma once

#include "platform/Component.h"
#include "shop/UpgradeRow.h"

namespace plk {

// Placeholder until built.
class Upgrade : public Component {};

}  // namespace plk
