#pragma once

#include "platform/Component.h"

namespace plk {

// Placeholder until built.
class FlyingBonus : public Component {};

}  // namespace plk
