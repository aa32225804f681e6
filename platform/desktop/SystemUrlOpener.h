#pragma once

#include "platform/core/UrlOpener.h"

namespace plk {

// Opens web addresses in the desktop's browser through xdg-open, the address as its single argument
// (no shell), so nothing in a link is ever run as a command.
class SystemUrlOpener : public UrlOpener {
 protected:
  bool Launch(const std::string& url) override;
};

}  // namespace plk
