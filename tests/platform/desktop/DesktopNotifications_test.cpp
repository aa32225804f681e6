/*
 * Runs reminders from scheduling to the desktop's notification service, on a private bus where
 * recording services log the calls they get. Schedule writes to a file in a temporary directory;
 * Deliver reads that file at a given time, sends at most one notification and takes the due
 * reminders out. The time is passed in as a number, so no test waits for a clock. A failed send
 * leaves the file's reminders in place for a later run.
 */
#include "platform/desktop/DesktopNotifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/desktop/DbusNotifier.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::system_clock;

const std::string kIcons = std::string(PLINKORA_CONTENT_DIR) + "/../assets/notifications";
constexpr std::int64_t kNow = 1767225600;

// The expected address has its ".." steps resolved, so "content/../assets/notifications" is
// compared as "assets/notifications". Nothing is percent-encoded here.
std::string Uri(const std::string& path) {
  return "file://" + fs::weakly_canonical(path).string();
}

class DesktopReminders : public ::testing::Test {
 protected:
  void Schedule(const std::string& title, std::int64_t due) {
    desktop.Schedule(
        {"notif1", title, title + " text", "icon_s", "icon_l", system_clock::time_point(seconds(due))});
  }
  DesktopNotifications::Delivery Deliver(std::int64_t now, const std::string& icons = kIcons) {
    return DesktopNotifications::Deliver(file, notifier, icons, now, log);
  }
  // Reads the schedule through the same Update that changes it. The callback copies the list out
  // and returns false because it has changed nothing.
  std::vector<Reminder> Left() {
    std::vector<std::string> warnings;
    std::string error;
    std::vector<Reminder> left;
    EXPECT_TRUE(file.Update(
        [&](ReminderSchedule& s) {
          left = s.reminders;
          return false;
        },
        warnings, error));
    return left;
  }

  // The order of these members matters: desktop and file are built from data's path, desktop also
  // uses log, and notifier needs the address of a running bus. Destruction runs the other way, so
  // the bus outlives the notifier.
  PrivateBus bus;
  TempDir data{"plk-desktop"};
  Log log;
  DesktopNotifications desktop{data.path.string(), log};
  ReminderFile file{DesktopNotifications::SchedulePath(data.path.string())};
  DbusNotifier notifier{bus.Address()};
};

TEST_F(DesktopReminders, ADueReminderReachesTheNotificationServiceWithItsTextsAndIcons) {
  RecordingServices services(bus.Address(), {});
  Schedule("Fani czekają!", kNow - 60);
  auto delivery = Deliver(kNow);
  ASSERT_TRUE(delivery.ok) << delivery.error;
  EXPECT_TRUE(delivery.shown);

  auto calls = services.Calls();
  ASSERT_EQ(calls.size(), 1u);
  const auto& args = calls[0].args;
  EXPECT_EQ(calls[0].method, "Notify");
  EXPECT_EQ(args.at("app_name"), "Plinkora");
  EXPECT_EQ(args.at("summary"), "Fani czekają!");
  EXPECT_EQ(args.at("body"), "Fani czekają! text");
  EXPECT_EQ(args.at("app_icon"), Uri(kIcons + "/icon_s.png"));
  EXPECT_EQ(args.at("hint:image-path"), Uri(kIcons + "/icon_l.png"));
  EXPECT_EQ(args.at("hint:urgency"), "byte 0x01");
  EXPECT_EQ(args.at("hint:desktop-entry"), "example.plinkora.Plinkora");
  EXPECT_EQ(args.at("expire_timeout"), "-1");
  EXPECT_TRUE(Left().empty());
}

TEST_F(DesktopReminders, RemindersDueTogetherAreOneAndTheHourAfterAShownOneStaysQuiet) {
  RecordingServices services(bus.Address(), {});
  Schedule("first", kNow - 300);
  Schedule("second", kNow - 200);
  Schedule("third", kNow - 100);
  Schedule("tomorrow", kNow + 86400);
  // Three reminders are due, at 300, 200 and 100 seconds before now. One call goes out, for the
  // latest of them, and the other two are dropped with it.
  auto delivery = Deliver(kNow);
  ASSERT_TRUE(delivery.ok) << delivery.error;
  EXPECT_EQ(delivery.due, 3);
  ASSERT_EQ(services.Calls().size(), 1u);
  EXPECT_EQ(services.Calls()[0].args.at("summary"), "third");

  Schedule("soon after", kNow + 600);
  // This is 1800 seconds after the last notification, inside the quiet hour. The reminder counts
  // as due and is taken out without being shown, which is why the list is empty after tomorrow's
  // run.
  delivery = Deliver(kNow + 1800);
  ASSERT_TRUE(delivery.ok) << delivery.error;
  EXPECT_EQ(delivery.due, 1);
  EXPECT_FALSE(delivery.shown);
  EXPECT_EQ(services.Calls().size(), 1u);

  delivery = Deliver(kNow + 86400);
  ASSERT_TRUE(delivery.ok) << delivery.error;
  EXPECT_TRUE(delivery.shown);
  ASSERT_EQ(services.Calls().size(), 2u);
  EXPECT_EQ(services.Calls()[1].args.at("summary"), "tomorrow");
  EXPECT_TRUE(Left().empty());
}

TEST_F(DesktopReminders, WithoutANotificationServiceTheRemindersWaitForTheNextRun) {
  Schedule("first", kNow - 100);
  Schedule("second", kNow - 50);
  auto delivery = Deliver(kNow);
  EXPECT_FALSE(delivery.ok);
  EXPECT_FALSE(delivery.shown);
  EXPECT_NE(delivery.error.find("did not take"), std::string::npos) << delivery.error;
  EXPECT_EQ(Left().size(), 2u);

  // Once a service is there, the next run shows one and is not held back by the failed one.
  RecordingServices services(bus.Address(), {});
  // Only 60 seconds have passed since the failed run. A failure that counted as shown would start
  // the quiet hour and hide this one.
  delivery = Deliver(kNow + 60);
  ASSERT_TRUE(delivery.ok) << delivery.error;
  EXPECT_TRUE(delivery.shown);
  EXPECT_EQ(services.Calls().size(), 1u);
}

TEST_F(DesktopReminders, MissingIconsAndBadBytesStillGiveANotification) {
  RecordingServices services(bus.Address(), {});
  desktop.Schedule(
      {"notif1", "bad \xff byte", "text", "../icon_s", "icon_l", system_clock::time_point(seconds(1))});
  auto delivery = Deliver(kNow, data.File("no-icons-here"));
  ASSERT_TRUE(delivery.ok) << delivery.error;
  auto calls = services.Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The lone 0xFF byte cannot be part of UTF-8 text, so it arrives as U+FFFD, whose UTF-8 bytes
  // are EF BF BD.
  EXPECT_EQ(calls[0].args.at("summary"), "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(calls[0].args.at("app_icon"), "");
  EXPECT_EQ(calls[0].args.count("hint:image-path"), 0u);
}

TEST_F(DesktopReminders, NothingDueTouchesNothing) {
  RecordingServices services(bus.Address(), {});
  Schedule("later", kNow + 10);
  // An unchanged write time shows that a run with nothing due does not rewrite the file.
  auto before = fs::last_write_time(file.Path());
  auto delivery = Deliver(kNow);
  ASSERT_TRUE(delivery.ok) << delivery.error;
  EXPECT_EQ(delivery.due, 0);
  EXPECT_TRUE(services.Calls().empty());
  EXPECT_EQ(fs::last_write_time(file.Path()), before);
  EXPECT_EQ(Left().size(), 1u);
}

TEST(DbusNotifier, NoBusAtTheAddressIsAnErrorNotAHang) {
  TempDir dir{"plk-nobus"};
  DbusNotifier notifier("unix:path=" + dir.File("nothing-listens"));
  std::string error;
  EXPECT_FALSE(notifier.Send({"Plinkora", "t", "b", "", "", "", 1}, error));
  EXPECT_NE(error.find("no session bus"), std::string::npos) << error;
}

}  // namespace
}  // namespace plk
