/*
 * Stores reminders in the schedule file and, in a separate delivery run, shows the one that is
 * due. Schedule and Deliver both work inside ReminderFile::Update, so the file's lock is held from
 * reading to writing, and in Deliver also while the notice is being sent. TakeDueReminder picks
 * the reminder, the sender shows it, and the shortened schedule is saved only if the sender
 * accepted it. Warnings about a damaged file go to the log in both cases.
 */
#include "platform/desktop/DesktopNotifications.h"

#include <chrono>
#include <filesystem>

#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/desktop/NotificationSender.h"

namespace plk {

namespace {
constexpr const char* kAppName = "Plinkora";
constexpr const char* kDesktopEntry = "example.plinkora.Plinkora";

void Report(Log& log, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) log.Warning(warning);
}

std::string IconPath(const std::string& directory, const std::string& name) {
  // The name has to be a plain file name, so it cannot lead to another folder: "coin" gives
  // "<directory>/coin.png", while "../coin" and ".coin" give no icon.
  if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') return "";
  std::string path = files::Join(directory, name + ".png");
  if (!files::IsFile(path)) return "";
  std::error_code ec;
  // Makes the path absolute, which the file URI in DbusNotifier requires. If it cannot be
  // resolved, the joined path is used as it is.
  std::string canonical = std::filesystem::canonical(path, ec).string();
  return ec ? path : canonical;
}
}  // namespace

DesktopNotifications::DesktopNotifications(const std::string& dataDirectory, Log& log)
    : _file(SchedulePath(dataDirectory)), _log(log) {}

std::string DesktopNotifications::SchedulePath(const std::string& dataDirectory) {
  return files::Join(dataDirectory, "reminders");
}

void DesktopNotifications::RegisterChannel(const NotificationChannel&) {
  // A desktop has no channels to register; every reminder names its own.
}

void DesktopNotifications::Schedule(const LocalNotification& n) {
  // The file counts whole seconds, so a fraction is dropped: 90.7 seconds after the epoch is
  // stored as 90.
  Reminder reminder{
      n.channel,   n.title,
      n.text,      n.smallIcon,
      n.largeIcon, std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count()};
  std::vector<std::string> warnings;
  std::string error;
  bool written = _file.Update(
      [&reminder](ReminderSchedule& schedule) {
        schedule.reminders.push_back(reminder);
        return true;
      },
      warnings, error);
  Report(_log, warnings);
  if (!written) _log.Warning("A reminder was not scheduled: " + error);
}

DesktopNotifications::Delivery DesktopNotifications::Deliver(const ReminderFile& file,
                                                             NotificationSender& sender,
                                                             const std::string& iconDirectory,
                                                             std::int64_t now, Log& log) {
  Delivery delivery;
  std::vector<std::string> warnings;
  std::string sendError;
  bool sendFailed = false;
  bool updated = file.Update(
      [&](ReminderSchedule& schedule) {
        std::size_t before = schedule.reminders.size();
        // TakeDueReminder edits a copy. Update writes the schedule back even after a false return
        // when it found damaged lines, so a failed send must leave the original untouched.
        ReminderSchedule next = schedule;
        std::optional<Reminder> shown = TakeDueReminder(next, now);
        delivery.due = static_cast<int>(before - next.reminders.size());
        // Nothing due is a success: Update returns true for this, and the run ends with ok set and
        // shown unset.
        if (delivery.due == 0) return false;
        // Empty although reminders were due when one was shown within the hour; the due ones are
        // still removed and that is saved below.
        if (shown) {
          // The values follow the field order of DesktopNotice: the small icon becomes iconPath,
          // the large one imagePath, and the final 1 is normal urgency.
          DesktopNotice notice{kAppName,
                               shown->title,
                               shown->text,
                               IconPath(iconDirectory, shown->smallIcon),
                               IconPath(iconDirectory, shown->largeIcon),
                               kDesktopEntry,
                               1};
          if (!sender.Send(notice, sendError)) {
            sendFailed = true;
            return false;  // stays in the schedule for the next run
          }
          delivery.shown = true;
          delivery.title = shown->title;
        }
        schedule = std::move(next);
        return true;
      },
      warnings, delivery.error);
  Report(log, warnings);
  // Update has filled in the error. shown can already be true here, when the notice went out but
  // the schedule could not be written afterwards.
  if (!updated) return delivery;
  // Update reports success for a change that declined to write, so a refused notice has to be told
  // apart by this flag.
  if (sendFailed) {
    delivery.error = "the desktop did not take the reminder: " + sendError;
    delivery.shown = false;
    return delivery;
  }
  delivery.ok = true;
  return delivery;
}

}  // namespace plk
