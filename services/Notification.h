#pragma once

#include "platform/core/Localized.h"

namespace plk {

// One reminder's texts in both languages.
struct Notification {
  LocalizedText title;
  LocalizedText notification;
};

}  // namespace plk
