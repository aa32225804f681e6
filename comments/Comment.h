#pragma once

#include "platform/core/Localized.h"

namespace plk {

// One text of the pool the comment rows draw from, in both languages.
struct Comment {
  LocalizedText comment;
};

}  // namespace plk
