/*
 * Registers the notification channel and then schedules three reminders on it, in that order
 * because each reminder names the channel by its id. Title and text are fixed when a reminder is
 * scheduled.
 */
#include "services/NotificationManager.h"

#include <chrono>

#include "platform/base/Clock.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/Scene.h"

namespace plk {

void NotificationManager::Start() {
  CreateNotifChannel();
  SendNotification();
}

void NotificationManager::CreateNotifChannel() {
  NotificationChannel channel;
  channel.id = kChannel;
  channel.name = "Name";
  channel.description = "Remind player";
  channel.importance = 4;
  channel.lockScreenVisibility = 0;
  GetScene().services.notifications->RegisterChannel(channel);
}

void NotificationManager::SendNotification() {
  // With no entries the draw below would have the range 0 to -1 and index outside the list.
  if (notifications.empty()) return;
  Scene& scene = GetScene();
  for (int hours : {24, 48, 72}) {
    // Both ends of the range can be drawn, hence the minus one: three entries give 0 to 2. Each
    // reminder draws for itself, so texts may repeat.
    const Notification& drawn = notifications[static_cast<std::size_t>(
        scene.random.Range(0, static_cast<int>(notifications.size()) - 1))];
    int language = LanguageIndex(scene.prefs);
    LocalNotification reminder;
    reminder.channel = kChannel;
    reminder.title = drawn.title[language];
    reminder.text = drawn.notification[language];
    reminder.smallIcon = kSmallIcon;
    reminder.largeIcon = kLargeIcon;
    reminder.fireTime = scene.services.clock->Now() + std::chrono::hours(hours);
    scene.services.notifications->Schedule(reminder);
  }
}

}  // namespace plk
