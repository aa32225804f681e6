#pragma once

#include <chrono>
#include <string>

namespace plk {

// A channel reminders are posted on, with the options a phone's notification service knows. Desktops
// have no channels; a backend keeps what it can use (the importance) and ignores the rest.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  // 0 none, 2 low, 3 default, 4 high.
  int importance = 3;
  bool bypassDoNotDisturb = false;
  bool showBadge = false;
  bool lights = false;
  bool vibration = false;
  // -1 secret, 0 private, 1 public.
  int lockScreenVisibility = 0;
};

// One reminder to show at a later time. The texts are final: they are shown as they were when the
// reminder was scheduled, whatever the player changes afterwards.
struct LocalNotification {
  std::string channel;
  std::string title;
  std::string text;
  // Icon names, resolved by the backend.
  std::string smallIcon;
  std::string largeIcon;
  std::chrono::system_clock::time_point fireTime;
};

// The device's local notifications: channels and reminders scheduled on them. Nothing scheduled is
// ever cancelled, and what the service does with it is not reported back.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
};

}  // namespace plk
