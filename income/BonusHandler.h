#pragma once

#include "platform/Component.h"

namespace plk {

// Placeholder until built.
class BonusHandler : public Component {};

}  // namespace plk
