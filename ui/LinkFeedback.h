#pragma once

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

// Says in one line, on the scene's notice, when a link the player tapped could not be opened: refused,
// or handed to the desktop and found nothing to open it. The address goes to the log.
class LinkFeedback : public Component {
 public:
  LocalizedText failed_s;

  void Update() override;
};

}  // namespace plk
