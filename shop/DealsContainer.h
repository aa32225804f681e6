#pragma once

#include "platform/Component.h"

namespace plk {

// Placeholder until built.
class DealsContainer : public Component {};

}  // namespace plk
