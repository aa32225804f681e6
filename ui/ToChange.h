#pragma once

#include "platform/core/Localized.h"

namespace plk {

// One field of the profile editor: its title, its character limit and the hint in the empty input.
struct ToChange {
  LocalizedText title;
  int numOfChar = 0;
  LocalizedText inputfields_text;
};

}  // namespace plk
