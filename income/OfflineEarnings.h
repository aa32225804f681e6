#pragma once

#include "platform/Component.h"

namespace plk {

// Placeholder until built.
class OfflineEarnings : public Component {};

}  // namespace plk
