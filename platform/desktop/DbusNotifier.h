#pragma once

#include <string>

#include "platform/desktop/NotificationSender.h"

namespace plk {

// Shows notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus).
class DbusNotifier : public NotificationSender {
 public:
  // The session bus, or the bus at `address`.
  explicit DbusNotifier(std::string address = {}) : _address(std::move(address)) {}
  bool Send(const DesktopNotice& notice, std::string& error) override;

 private:
  std::string _address;
};

}  // namespace plk
