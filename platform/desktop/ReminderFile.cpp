/*
 * Keeps the reminder schedule in a text file with a header line followed by one JSON object per
 * reminder. Update is the one way to change it: it locks, reads, decodes, lets the caller edit,
 * trims, encodes and writes, all under the same lock. Decode salvages what it can and reports the
 * rest as warnings, and any warning makes Update copy the old file aside before rewriting it.
 * TakeDueReminder is the rule a delivery run applies to the decoded schedule.
 */
#include "platform/desktop/ReminderFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/base/FileSystem.h"
#include "platform/base/Utf8.h"

namespace plk {

namespace {
using nlohmann::json;

// Marks the header line. With another value, existing files lose their lastShown and are treated
// as damaged.
constexpr const char* kKind = "plinkora reminders";
// A different number in a file is a warning, not a refusal, so Update keeps a copy and rewrites
// the file with this version.
constexpr int kVersion = 1;

bool ReadString(const json& line, const char* key, std::string& out) {
  auto it = line.find(key);
  if (it == line.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ReadSeconds(const json& line, const char* key, std::int64_t& out) {
  auto it = line.find(key);
  if (it == line.end() || !it->is_number_integer()) return false;
  // The parser holds non-negative integers as unsigned, so 9223372036854775808 would turn negative
  // when converted; it is refused instead.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
    return false;
  out = it->get<std::int64_t>();
  // A negative number has already been stored in out when this returns false, so callers read into
  // a value they can discard.
  return out >= 0;
}

std::optional<Reminder> ReadReminder(const json& line) {
  Reminder r;
  // All six keys must be there with the right type. Empty texts pass, and unknown keys are
  // ignored.
  if (!line.is_object() || !ReadSeconds(line, "due", r.due) || !ReadString(line, "channel", r.channel) ||
      !ReadString(line, "title", r.title) || !ReadString(line, "text", r.text) ||
      !ReadString(line, "smallIcon", r.smallIcon) || !ReadString(line, "largeIcon", r.largeIcon))
    return std::nullopt;
  return r;
}

bool IsHeader(const json& line) {
  return line.is_object() && line.value("kind", "") == kKind;
}

// Holds an exclusive lock on "<path>.lock" for as long as it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    // The lock is on a file of its own, so replacing the schedule does not disturb it. O_CLOEXEC
    // keeps a started program from inheriting the descriptor and with it the lock.
    _fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd < 0) {
      _error = "cannot open " + path + ".lock: " + std::strerror(errno);
      return;
    }
    int status;
    // Waits as long as another process holds the lock; a signal may interrupt the wait, which then
    // starts again.
    do status = ::flock(_fd, LOCK_EX);
    while (status != 0 && errno == EINTR);
    if (status != 0) {
      // The message is built before close, which may change errno. Setting _fd to -1 then makes
      // Held() false and stops the destructor from closing it again.
      _error = "cannot lock " + path + ".lock: " + std::strerror(errno);
      ::close(_fd);
      _fd = -1;
    }
  }
  ~FileLock() {
    if (_fd >= 0) ::close(_fd);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return _fd >= 0; }
  const std::string& Error() const { return _error; }

 private:
  int _fd = -1;
  std::string _error;
};

// Keeps a copy of a damaged file for inspection before the readable part replaces it.
bool KeepDamaged(const std::string& path, std::string_view bytes, std::string& kept, std::string& error) {
  // Takes the first free number, so earlier copies are kept: with .bad-1 present the next is
  // .bad-2. Update holds the lock meanwhile, so two runs cannot choose the same name.
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".bad-" + std::to_string(n);
    if (files::Exists(target)) continue;
    kept = target;
    return files::WriteAtomic(target, bytes, error);
  }
  error = "too many damaged copies of " + path + " already";
  return false;
}
}  // namespace

std::string ReminderFile::Encode(const ReminderSchedule& schedule) {
  std::string out = json{{"kind", kKind}, {"version", kVersion}, {"lastShown", schedule.lastShown}}.dump();
  out += '\n';
  for (const Reminder& r : schedule.reminders) {
    // The -1 keeps the object on one line, and JSON escapes line breaks inside texts, so a raw
    // newline only ever ends a record. The replace handler substitutes invalid UTF-8, where the
    // default would throw.
    out += json{{"due", r.due},   {"channel", r.channel},     {"title", r.title},
                {"text", r.text}, {"smallIcon", r.smallIcon}, {"largeIcon", r.largeIcon}}
               .dump(-1, ' ', false, json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

ReminderSchedule ReminderFile::Decode(std::string_view bytes, std::vector<std::string>& warnings) {
  ReminderSchedule schedule;
  std::size_t start = 0;
  int number = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    bool complete = end != std::string_view::npos;
    std::string_view text = bytes.substr(start, complete ? end - start : std::string_view::npos);
    start = complete ? end + 1 : bytes.size();
    ++number;
    // Blank lines are skipped silently but still counted, so the numbers in the warnings match the
    // file.
    if (text.empty()) continue;
    // Bytes that are not UTF-8 cost only themselves: the texts show U+FFFD in their place.
    bool repaired = !Utf8Valid(text);
    // With exceptions switched off, a syntax error gives a discarded value, which is checked
    // below.
    json line =
        repaired ? json::parse(Utf8Repaired(text), nullptr, false) : json::parse(text, nullptr, false);
    if (repaired && !line.is_discarded())
      warnings.push_back("line " + std::to_string(number) + " held text that is not UTF-8, now replaced");
    if (number == 1) {
      // A first line that is not the header falls through after its warning, so a reminder
      // standing there is still read.
      if (IsHeader(line)) {
        std::int64_t last = 0;
        if (line.value("version", 0) != kVersion)
          warnings.push_back("line 1 names an unknown version; the reminders are read as this version's");
        if (ReadSeconds(line, "lastShown", last))
          schedule.lastShown = last;
        else
          warnings.push_back("line 1 has no readable time of the last reminder shown");
        continue;
      }
      warnings.push_back("line 1 is not the schedule's header");
    }
    // A whole object stays even when the cut fell just before its line's end.
    if (line.is_discarded()) {
      warnings.push_back("line " + std::to_string(number) +
                         (complete ? " is not readable" : " is cut short") + " and was left out");
      continue;
    }
    // A further header, as in two files joined together, is passed over without a warning, and its
    // lastShown is not used.
    if (IsHeader(line)) continue;
    if (auto reminder = ReadReminder(line))
      schedule.reminders.push_back(std::move(*reminder));
    else
      warnings.push_back("line " + std::to_string(number) + " is not a whole reminder and was left out");
  }
  return schedule;
}

bool ReminderFile::Update(const std::function<bool(ReminderSchedule&)>& change,
                          std::vector<std::string>& warnings, std::string& error) const {
  FileLock lock(_path);
  if (!lock.Held()) {
    error = lock.Error();
    return false;
  }
  std::string bytes;
  std::string readError;
  // A missing file counts as an empty schedule, so the first reminder creates it.
  switch (files::ReadExisting(_path, bytes, readError, kLongestFile)) {
    case files::ReadStatus::Missing:
    case files::ReadStatus::Ok:
      break;
    case files::ReadStatus::Failed:
      error = readError;
      return false;
    case files::ReadStatus::TooLarge: {
      // Not a schedule the game wrote, and too large to copy: moved aside whole, a new schedule begins.
      auto aside = files::MoveAside(_path);
      if (!aside) {
        error = readError + ", and it cannot be moved aside";
        return false;
      }
      warnings.push_back(readError + "; it is kept as " + *aside + " and a new schedule begins");
      break;
    }
  }
  std::vector<std::string> problems;
  ReminderSchedule schedule = Decode(bytes, problems);
  if (!problems.empty()) {
    std::string kept;
    // Without a copy of the damaged file nothing is overwritten, and the original stays in place.
    if (!KeepDamaged(_path, bytes, kept, error)) return false;
    for (const std::string& problem : problems) warnings.push_back(_path + ": " + problem);
    warnings.push_back(_path + ": the damaged file is kept as " + kept);
  }
  // After damage the file is rewritten even if change returned false, so a change that declines
  // must leave the schedule as it found it.
  if (!change(schedule) && problems.empty()) return true;
  auto& list = schedule.reminders;
  // Sorting latest first puts the oldest at the end, where resize cuts them off: of 501 reminders
  // the one with the smallest due goes. The second sort puts the rest in order of time.
  if (list.size() > kMostReminders) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Reminder& a, const Reminder& b) { return a.due > b.due; });
    list.resize(kMostReminders);
    std::stable_sort(list.begin(), list.end(),
                     [](const Reminder& a, const Reminder& b) { return a.due < b.due; });
  }
  std::string encoded = Encode(schedule);
  // A longer file would be moved aside as too large at the next read, losing the whole schedule,
  // so this change is refused instead.
  if (encoded.size() > kLongestFile) {
    error = _path + " would grow past the " + std::to_string(kLongestFile) + " bytes a schedule can hold";
    return false;
  }
  return files::WriteAtomic(_path, encoded, error);
}

std::optional<Reminder> TakeDueReminder(ReminderSchedule& schedule, std::int64_t now) {
  std::optional<Reminder> latest;
  auto& list = schedule.reminders;
  // On equal times the later entry wins. With now at 100 and dues of 40, 90, 90 and 120, the
  // second 90 is chosen and 120 stays waiting.
  for (const Reminder& r : list)
    if (r.due <= now && (!latest || r.due >= latest->due)) latest = r;
  if (!latest) return std::nullopt;
  // Removed before the quiet check, so reminders that fall due in the quiet hour are dropped, not
  // postponed. With lastShown at 10000, a run at 13599 is still quiet and one at 13600 shows a
  // reminder.
  std::erase_if(list, [now](const Reminder& r) { return r.due <= now; });
  // A clock set back past the last one shown does not silence reminders until it catches up.
  bool quiet = schedule.lastShown != 0 && now >= schedule.lastShown &&
               now - schedule.lastShown < kReminderQuietSeconds;
  if (quiet) return std::nullopt;
  schedule.lastShown = now;
  return latest;
}

}  // namespace plk
