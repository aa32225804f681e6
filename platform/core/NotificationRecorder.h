#pragma once

#include <vector>

#include "platform/core/LocalNotifications.h"

namespace plk {

// Shows nothing: headless runs and tests see the channels and reminders the game asked for, in order.
class NotificationRecorder : public LocalNotifications {
 public:
  std::vector<NotificationChannel> channels;
  std::vector<LocalNotification> scheduled;

  void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
  void Schedule(const LocalNotification& notification) override { scheduled.push_back(notification); }
};

}  // namespace plk
