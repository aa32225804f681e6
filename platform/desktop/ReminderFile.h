#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

// One reminder waiting in the schedule file, its texts as they will be shown.
struct Reminder {
  std::string channel;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  // When it falls due, in seconds since 1970 (UTC).
  std::int64_t due = 0;

  bool operator==(const Reminder&) const = default;
};

struct ReminderSchedule {
  // When a reminder was last shown, in seconds since 1970; 0 for never.
  std::int64_t lastShown = 0;
  std::vector<Reminder> reminders;
};

// The reminders the game scheduled and the desktop has not shown yet, in one small file of the data
// directory. The game adds to it and the delivery run (started by a timer while the game is closed)
// takes from it, so every change holds a lock on the file and writes it whole with the saves' atomic
// write. The file is one JSON object per line, so one damaged line costs only that reminder.
class ReminderFile {
 public:
  explicit ReminderFile(std::string path) : _path(std::move(path)) {}
  const std::string& Path() const { return _path; }

  // Reads the schedule under the lock, lets `change` edit it and writes it back when `change` returns
  // true. Damaged lines are left out, each named in `warnings`, and the damaged file is first copied
  // to "<path>.bad-<n>". False with `error` when the file cannot be read, the lock not taken or the
  // file not written; nothing is written then.
  bool Update(const std::function<bool(ReminderSchedule&)>& change, std::vector<std::string>& warnings,
              std::string& error) const;

  static std::string Encode(const ReminderSchedule& schedule);
  static ReminderSchedule Decode(std::string_view bytes, std::vector<std::string>& warnings);

  // A player who never lets the reminders be delivered would grow the file without end: beyond this
  // many, the ones that fell due longest ago go.
  static constexpr std::size_t kMostReminders = 500;
  // A file longer than this is not a schedule the game wrote.
  static constexpr std::size_t kLongestFile = 4 << 20;

 private:
  std::string _path;
};

// At most one reminder is shown within any hour.
constexpr std::int64_t kReminderQuietSeconds = 3600;

// Takes every reminder due at `now` out of the schedule and returns the one to show: the one that fell
// due last, or none when nothing is due or a reminder was shown within the last hour (the due ones are
// then covered by that one). Those that fall due together are one reminder.
std::optional<Reminder> TakeDueReminder(ReminderSchedule& schedule, std::int64_t now);

}  // namespace plk
