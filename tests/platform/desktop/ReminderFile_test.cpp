/*
 * Checks the reminder schedule as a file on disk and the rule that picks which due reminder to
 * show. Changes go through ReminderFile::Update, which reads the file, hands the schedule to a
 * callback and writes the result; the tests then decode the bytes afresh to see what was really
 * stored. Damaged, unreadable, overlong and half-written files each have a test. TakeDueReminder
 * works on a schedule in memory, with the time given as a number of seconds.
 */
#include "platform/desktop/ReminderFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/AddressSpaceCap.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// Reminders made here differ only in due time and title, so a test can tell them apart by those
// two alone.
Reminder At(std::int64_t due, std::string title = "t") {
  return Reminder{"notif1", std::move(title), "body", "icon_s", "icon_l", due};
}

class ReminderFileOnDisk : public ::testing::Test {
 protected:
  // Reads in binary so that damaged bytes compare exactly. A file that cannot be opened gives an
  // empty string, not a failure.
  std::string Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& bytes) const { std::ofstream(file.Path(), std::ios::binary) << bytes; }
  // What a fresh reader finds in the file, which must read cleanly.
  ReminderSchedule Reread() const {
    std::vector<std::string> warnings;
    ReminderSchedule schedule = ReminderFile::Decode(Bytes(file.Path()), warnings);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    return schedule;
  }
  // Appends one reminder by a full read, change and write. The callback returns true to have its
  // change stored, so on a damaged file this one call both reports the damage and replaces the
  // file.
  bool Add(const Reminder& r, std::vector<std::string>& warnings, std::string& error) const {
    return file.Update(
        [&](ReminderSchedule& s) {
          s.reminders.push_back(r);
          return true;
        },
        warnings, error);
  }

  TempDir temp{"plk-reminders"};
  ReminderFile file{temp.File("reminders")};
};

TEST_F(ReminderFileOnDisk, TextsOfEveryKindComeBackAsWritten) {
  ReminderSchedule schedule;
  schedule.lastShown = 1767225600;
  // These texts hold characters that the format has to escape. The newline matters most: a
  // reminder takes up one line, so a raw newline inside a text would split it in two. A due time
  // of 0 is valid too.
  schedule.reminders = {At(1767312000, "Fani czekają! \"cudzysłów\" \\ tab\there"),
                        Reminder{"notif1", "two\nlines", "ąęłńóśźż ĄĘŁŃÓŚŹŻ", "a", "b", 0}};
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(file.Update(
      [&](ReminderSchedule& s) {
        s = schedule;
        return true;
      },
      warnings, error))
      << error;
  ReminderSchedule back = Reread();
  EXPECT_EQ(back.lastShown, schedule.lastShown);
  EXPECT_EQ(back.reminders, schedule.reminders);
  EXPECT_TRUE(warnings.empty());
}

// Each damaged file keeps every whole reminder it still holds, says what was wrong, keeps a copy of the
// damaged bytes, and the next write leaves a clean file.
TEST_F(ReminderFileOnDisk, DamagedFilesLoseOnlyTheDamagedLines) {
  ReminderSchedule good;
  good.lastShown = 500;
  good.reminders = {At(1000, "a"), At(2000, "b"), At(3000, "c")};
  const std::string whole = ReminderFile::Encode(good);
  // The first line is the header, which carries lastShown. The cases below reuse it in front of
  // damaged lines, so 500 should survive wherever the header does.
  const std::string header = whole.substr(0, whole.find('\n') + 1);
  // Encodes a schedule of one reminder and cuts off its header, leaving that reminder's line with
  // its newline.
  auto line = [](const Reminder& r) {
    std::string one = ReminderFile::Encode({0, {r}});
    return one.substr(one.find('\n') + 1);
  };
  const std::string lineB = line(At(2000, "b"));

  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> titles;  // what survives, in order
    std::int64_t lastShown;
    const char* warning;
  };
  const Case cases[] = {
      {"cut inside the last line", whole.substr(0, whole.size() - 12), {"a", "b"}, 500, "cut short"},
      {"cut just before the last newline", whole.substr(0, whole.size() - 1), {"a", "b", "c"}, 500, nullptr},
      {"garbage in the middle",
       header + line(At(1000, "a")) + "\x01\xff{{not json\n" + lineB,
       {"a", "b"},
       500,
       "line 3 is not readable"},
      {"a reminder without its text",
       header + "{\"due\":1000,\"channel\":\"notif1\",\"title\":\"a\"}\n" + lineB,
       {"b"},
       500,
       "not a whole reminder"},
      {"a negative time",
       header +
           "{\"due\":-5,\"channel\":\"n\",\"title\":\"x\",\"text\":\"\",\"smallIcon\":\"\","
           "\"largeIcon\":\"\"}\n" +
           lineB,
       {"b"},
       500,
       "not a whole reminder"},
      {"the header lost", whole.substr(header.size()), {"a", "b", "c"}, 0, "not the schedule's header"},
      {"a title that is not UTF-8",
       header + line(At(1000, "a")) +
           "{\"due\":2000,\"channel\":\"notif1\",\"title\":\"b\xE9\",\"text\":\"body\",\"smallIcon\":"
           "\"icon_s\",\"largeIcon\":\"icon_l\"}\n",
       {"a", "b\uFFFD"},
       500,
       "line 3 held text that is not UTF-8"},
      {"nothing but junk",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       {},
       0,
       "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the whole directory, not just the schedule: a ".bad-1" left by the case before would
    // break the check that an undamaged file leaves no copy.
    fs::remove_all(temp.path);
    fs::create_directories(temp.path);
    Write(c.bytes);
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(Add(At(9000, "new"), warnings, error)) << error;

    // Adding has already rewritten the file, so this read must give no warnings even where the
    // first one did.
    ReminderSchedule back = Reread();
    std::vector<std::string> titles;
    for (const Reminder& r : back.reminders) titles.push_back(r.title);
    std::vector<std::string> expected = c.titles;
    expected.push_back("new");
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(back.lastShown, c.lastShown);
    if (c.warning) {
      std::string all;
      for (const std::string& w : warnings) all += w + "\n";
      EXPECT_NE(all.find(c.warning), std::string::npos) << all;
      EXPECT_NE(all.find(file.Path()), std::string::npos) << "a warning names the file: " << all;
      EXPECT_EQ(Bytes(file.Path() + ".bad-1"), c.bytes) << "the damaged file is kept as it was";
    } else {
      EXPECT_TRUE(warnings.empty());
      EXPECT_FALSE(fs::exists(file.Path() + ".bad-1"));
    }
  }
}

TEST_F(ReminderFileOnDisk, AFileThatCannotBeReadIsLeftAloneAndNothingIsChanged) {
  fs::create_directories(file.Path());  // a directory where the file should be
  bool called = false;
  std::vector<std::string> warnings;
  std::string error;
  EXPECT_FALSE(file.Update(
      [&](ReminderSchedule&) {
        called = true;
        return true;
      },
      warnings, error));
  // The callback must not run: given an empty schedule in place of the unread one, it would make
  // its change as if no reminders had been stored.
  EXPECT_FALSE(called);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(file.Path()));
}

// A file longer than a schedule can be (4 MiB) is refused by its size alone, before any of it is read,
// so even 8 GiB takes no memory: it is moved aside whole with a warning, and a new schedule begins.
TEST_F(ReminderFileOnDisk, AnOverlongFileIsMovedAsideUnreadAndANewScheduleBegins) {
  struct Case {
    const char* name;
    off_t size;
    bool sparse;
  };
  const Case cases[] = {{"a byte over 4 MiB", 4194305, false},
                        {"a sparse file of 8 GiB", off_t{8} << 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(temp.path);
    fs::create_directories(temp.path);
    // ftruncate sets the length without writing data, so 8 GiB (8589934592 bytes) needs next to no
    // disk space on a file system with sparse files. The smaller case is really written, one byte
    // past 4 * 1048576.
    if (c.sparse) {
      int fd = ::open(file.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, c.size), 0);
      ::close(fd);
    } else {
      Write(std::string(static_cast<std::size_t>(c.size), '\n'));
    }
    // The cap is 256 MiB, so reading the 8 GiB file into memory could not succeed here.
    EXPECT_TRUE(RunsWithin(std::size_t{256} << 20, [&] {
      std::vector<std::string> warnings;
      std::string error;
      return Add(At(1), warnings, error) && warnings.size() == 1 && warnings[0].starts_with(file.Path()) &&
             warnings[0].find("kept as " + file.Path() + ".bad-1") != std::string::npos;
    })) << "added, with one warning naming both files";
    ASSERT_TRUE(fs::exists(file.Path() + ".bad-1"));
    EXPECT_EQ(fs::file_size(file.Path() + ".bad-1"), static_cast<std::uintmax_t>(c.size)) << "kept whole";
    EXPECT_EQ(Reread().reminders, std::vector<Reminder>{At(1)});
  }
}

TEST_F(ReminderFileOnDisk, BeyondTheLimitTheRemindersDueLongestAgoGo) {
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(file.Update(
      [&](ReminderSchedule& s) {
        // Due times run from 1000 to 1499, which fills the schedule to its limit of 500. Adding
        // 500 makes 501 and the new one is dropped as the oldest; adding 99999 then pushes out
        // 1000. What is left is 1001 to 1499, which is 499 reminders, and 99999.
        for (std::size_t i = 0; i < 500; ++i) s.reminders.push_back(At(1000 + i));
        return true;
      },
      warnings, error));
  ASSERT_TRUE(Add(At(500), warnings, error));    // older than all: it goes itself
  ASSERT_TRUE(Add(At(99999), warnings, error));  // newer: the oldest goes
  ReminderSchedule back = Reread();
  ASSERT_EQ(back.reminders.size(), 500u);
  EXPECT_EQ(back.reminders.front().due, 1001);
  EXPECT_EQ(back.reminders.back().due, 99999);
}

// A writer killed at any moment leaves a file that reads cleanly and holds every reminder it had
// finished adding, in order, with none of them half there.
TEST_F(ReminderFileOnDisk, AKilledWriterLeavesAWholeFile) {
  // Different delays let the kill land at different points of the write loop.
  for (int delayMs : {3, 11, 29}) {
    SCOPED_TRACE(delayMs);
    fs::remove(file.Path());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) {
        std::vector<std::string> warnings;
        std::string error;
        // The due time is the loop counter, so a lost or reordered reminder shows up as a gap.
        // _exit leaves the child without running the exit handlers it inherited from the test
        // process.
        if (!Add(At(i, std::string(200, 'x')), warnings, error) || !warnings.empty()) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that stopped through _exit(3) was not ended by a signal, so a failed or warned write
    // is told apart from the kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own: " << WEXITSTATUS(status);
    if (!fs::exists(file.Path())) continue;  // killed before the first write finished
    ReminderSchedule back = Reread();
    for (std::size_t i = 0; i < back.reminders.size(); ++i)
      ASSERT_EQ(back.reminders[i].due, static_cast<int>(i));
    // The next write goes on from what is there.
    std::vector<std::string> warnings;
    std::string error;
    // The list holds 0 to size - 1, so size is the next number in the sequence.
    ASSERT_TRUE(Add(At(static_cast<std::int64_t>(back.reminders.size())), warnings, error)) << error;
    EXPECT_TRUE(warnings.empty());
  }
}

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

TEST(TakeDueReminder, ShowsAtMostOneAndFoldsTheRestIn) {
  struct Case {
    const char* name;
    std::int64_t lastShown;
    std::vector<std::int64_t> due;
    std::int64_t now;
    std::optional<std::int64_t> shown;  // the due time of the one shown
    std::vector<std::int64_t> left;
  };
  const std::int64_t t = 100 * kDay;
  // The quiet time is one hour from lastShown: at 3599 seconds a due reminder is dropped unseen,
  // at 3600 it is shown. Due means at or before now, so a reminder due exactly at t goes. When
  // lastShown lies in the future, as after the clock is set back, it does not hold anything back.
  const Case cases[] = {
      {"nothing due yet", 0, {t + 10}, t, std::nullopt, {t + 10}},
      {"due exactly now", 0, {t}, t, t, {}},
      {"three due together are one, the latest", 0, {t - 50, t - 10, t - 30}, t, t - 10, {}},
      {"only the due ones go", 0, {t - 5, t + kDay}, t, t - 5, {t + kDay}},
      {"one shown half an hour ago covers them", t - kHour / 2, {t - 1, t - 2}, t, std::nullopt, {}},
      {"a second short of the hour is still quiet", t - kHour + 1, {t - 1}, t, std::nullopt, {}},
      {"an hour after the last one shows again", t - kHour, {t - 1}, t, t - 1, {}},
      {"a clock set back does not silence them", t + kDay, {t - 1}, t, t - 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReminderSchedule schedule;
    schedule.lastShown = c.lastShown;
    for (std::int64_t due : c.due) schedule.reminders.push_back(At(due));
    std::optional<Reminder> shown = TakeDueReminder(schedule, c.now);
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) {
      EXPECT_EQ(shown->due, *c.shown);
      // lastShown moves only when something is shown, and it takes the time of the look, not the
      // due time. Reminders dropped in the quiet hour leave it alone, so they do not prolong the
      // quiet.
      EXPECT_EQ(schedule.lastShown, c.now);
    } else {
      EXPECT_EQ(schedule.lastShown, c.lastShown);
    }
    std::vector<std::int64_t> left;
    for (const Reminder& r : schedule.reminders) left.push_back(r.due);
    EXPECT_EQ(left, c.left);
  }
}

// Two short sessions on one morning (each a launch and a quit five or ten minutes later) schedule
// twelve reminders; a timer that looks every quarter of an hour shows one per session and day, and
// folds the ones minutes apart into it.
TEST(TakeDueReminder, ShortSessionsDoNotFloodTheDesktop) {
  const std::int64_t first = 200 * kDay + 9 * kHour;
  const std::int64_t second = first + 2 * kHour;
  ReminderSchedule schedule;
  // Four starts times three days make the twelve reminders, due at 9:00, 9:10, 11:00 and 11:05 on
  // each day.
  for (std::int64_t start : {first, first + 10 * 60, second, second + 5 * 60})
    for (std::int64_t days : {1, 2, 3}) schedule.reminders.push_back(At(start + days * kDay));
  std::vector<std::int64_t> shownAt;
  // A day is 96 steps of 15 minutes and the sessions are 8 steps apart, so a look falls exactly on
  // 9:00 and 11:00. The 9:10 reminder is met at 9:15, a quarter of an hour after one was shown,
  // and is dropped; 11:05 goes the same way at 11:15.
  for (std::int64_t now = first; now < first + 5 * kDay; now += 15 * 60)
    if (TakeDueReminder(schedule, now)) shownAt.push_back(now);
  EXPECT_TRUE(schedule.reminders.empty());
  std::vector<std::int64_t> expected;
  for (std::int64_t days : {1, 2, 3}) {
    // Two a day for three days, six in all, in the order the looks come to them.
    expected.push_back(first + days * kDay);
    expected.push_back(second + days * kDay);
  }
  EXPECT_EQ(shownAt, expected);
}

}  // namespace
}  // namespace plk
