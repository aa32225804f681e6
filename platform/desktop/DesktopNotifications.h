#pragma once

#include <cstdint>
#include <string>

#include "platform/core/LocalNotifications.h"
#include "platform/desktop/ReminderFile.h"

namespace plk {

class Log;
class NotificationSender;

// Reminders on a desktop: scheduling writes them to the schedule file of the data directory, and a
// delivery run (`plinkora --deliver-reminders`, started by a timer or at log-in) shows what fell due.
class DesktopNotifications : public LocalNotifications {
 public:
  DesktopNotifications(const std::string& dataDirectory, Log& log);

  void RegisterChannel(const NotificationChannel& channel) override;
  void Schedule(const LocalNotification& notification) override;

  // The schedule file of a data directory.
  static std::string SchedulePath(const std::string& dataDirectory);

  // What one delivery run did.
  struct Delivery {
    bool ok = false;
    std::string error;
    // Reminders that were due, and whether one of them was shown (the others were folded into it,
    // or into one shown within the hour).
    int due = 0;
    bool shown = false;
    std::string title;
  };
  // Shows the reminder due at `now`, if any, through `sender`, with the icons named by the reminders
  // looked up as "<iconDirectory>/<name>.png". A reminder the desktop did not take stays scheduled.
  static Delivery Deliver(const ReminderFile& file, NotificationSender& sender,
                          const std::string& iconDirectory, std::int64_t now, Log& log);

 private:
  ReminderFile _file;
  Log& _log;
};

}  // namespace plk
