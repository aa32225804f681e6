#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "services/Notification.h"

namespace plk {

// Reminders that bring the player back: at every scene start and when the game quits, three of them a
// day, two and three days ahead, each drawn from `notifications` in the language of that moment.
class NotificationManager : public Component {
 public:
  // At least one entry (the content check makes sure).
  std::vector<Notification> notifications;

  void Start() override;
  void CreateNotifChannel();
  void SendNotification();

  static constexpr const char* kChannel = "notif1";
  static constexpr const char* kSmallIcon = "icon_s";
  static constexpr const char* kLargeIcon = "icon_l";
};

}  // namespace plk
