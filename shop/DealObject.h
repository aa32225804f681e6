#pragma once

#include "platform/Component.h"

namespace plk {

// Placeholder until built.
class DealObject : public Component {};

}  // namespace plk
