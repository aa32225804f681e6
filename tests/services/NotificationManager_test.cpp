#include "services/NotificationManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "game/Tags.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/NotificationSender.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

using std::chrono::hours;

class Reminders : public GameFixture {
 protected:
  NotificationManager& Manager() { return *scene->ComponentWithTag<NotificationManager>(tags::kGameManager); }
  const std::vector<LocalNotification>& Scheduled() const { return services.notifications.scheduled; }
  // Whether `text` is one of the content's texts in `language`.
  bool IsText(const std::string& title, const std::string& text, int language) const {
    for (const Notification& n : content->reminders)
      if (n.title[language] == title && n.notification[language] == text) return true;
    return false;
  }
};

TEST_F(Reminders, ALaunchAndAQuitScheduleSixADayTwoAndThreeDaysAheadOfEach) {
  const auto launch = services.clock.now;
  ASSERT_EQ(Scheduled().size(), 3u);
  ASSERT_EQ(services.notifications.channels.size(), 1u);
  const NotificationChannel& channel = services.notifications.channels[0];
  EXPECT_EQ(channel.id, "notif1");
  EXPECT_EQ(channel.name, "Name");
  EXPECT_EQ(channel.description, "Remind player");
  EXPECT_EQ(channel.importance, 4);
  EXPECT_EQ(channel.lockScreenVisibility, 0);
  EXPECT_FALSE(channel.bypassDoNotDisturb || channel.showBadge || channel.lights || channel.vibration);

  services.clock.now += hours(5);
  Seconds(2);
  EXPECT_EQ(Scheduled().size(), 3u) << "nothing is scheduled while playing";
  scene->Quit();
  ASSERT_EQ(Scheduled().size(), 6u);
  const std::chrono::system_clock::time_point expected[] = {launch + hours(24),     launch + hours(48),
                                                            launch + hours(72),     launch + hours(5 + 24),
                                                            launch + hours(5 + 48), launch + hours(5 + 72)};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const LocalNotification& n = Scheduled()[i];
    EXPECT_EQ(n.fireTime, expected[i]);
    EXPECT_EQ(n.channel, "notif1");
    EXPECT_EQ(n.smallIcon, "icon_s");
    EXPECT_EQ(n.largeIcon, "icon_l");
    EXPECT_TRUE(IsText(n.title, n.text, 0)) << n.title << " / " << n.text;
  }
  // A fresh draw for each: six draws from the content's reminders do not all land on one.
  std::set<std::string> titles;
  for (const LocalNotification& n : Scheduled()) titles.insert(n.title);
  EXPECT_GT(titles.size(), 1u);
}

TEST_F(Reminders, AChangeOfLanguageSchedulesOnlyTheNewStartsThree) {
  prefs.SetInt("language", 1);
  scene->RequestReload();
  Reload();
  ASSERT_EQ(Scheduled().size(), 6u) << "the reload's end is not a quit";
  for (std::size_t i = 3; i < 6; ++i) EXPECT_TRUE(IsText(Scheduled()[i].title, Scheduled()[i].text, 1));
  ASSERT_EQ(services.notifications.channels.size(), 2u) << "the channel is registered at every start";
}

TEST_F(Reminders, ASingleEntryGivesThreeEqualReminders) {
  Manager().notifications = {{{"Only", "Jedyny"}, {"The one text", "Jedyny tekst"}}};
  Manager().SendNotification();
  ASSERT_EQ(Scheduled().size(), 6u);
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(Scheduled()[i].title, "Only");
    EXPECT_EQ(Scheduled()[i].text, "The one text");
  }
}

// Shows nothing; remembers what it was given.
class SentNotices : public NotificationSender {
 public:
  std::vector<DesktopNotice> sent;
  bool Send(const DesktopNotice& notice, std::string&) override {
    sent.push_back(notice);
    return true;
  }
};

// The desktop keeps the texts of the moment of scheduling: a reminder scheduled in Polish is shown in
// Polish after the player went back to English.
TEST_F(Reminders, TheLanguageIsThatOfTheMomentOfScheduling) {
  TempDir data("plk-reminders");
  DesktopNotifications desktop(data.path.string(), log);
  settings.services.notifications = &desktop;
  prefs.SetInt("language", 1);
  scene->RequestReload();
  Reload();  // starts in Polish, scheduling on the desktop
  prefs.SetInt("language", 0);
  scene->RequestReload();
  Reload();  // and again in English

  SentNotices desk;
  auto now =
      std::chrono::duration_cast<std::chrono::seconds>((services.clock.now + hours(24)).time_since_epoch());
  auto delivery = DesktopNotifications::Deliver(
      ReminderFile(DesktopNotifications::SchedulePath(data.path.string())), desk, "", now.count(), log);
  ASSERT_TRUE(delivery.ok) << delivery.error;
  EXPECT_EQ(delivery.due, 2);  // a day after each of the two starts, at the same moment
  ASSERT_EQ(desk.sent.size(), 1u);
  // The one shown is the later of the two, which was scheduled in English; the first stays Polish.
  EXPECT_TRUE(IsText(desk.sent[0].title, desk.sent[0].body, 0)) << desk.sent[0].title;

  std::vector<std::string> warnings;
  std::string error;
  std::vector<Reminder> left;
  ASSERT_TRUE(ReminderFile(DesktopNotifications::SchedulePath(data.path.string()))
                  .Update(
                      [&](ReminderSchedule& s) {
                        left = s.reminders;
                        return false;
                      },
                      warnings, error));
  ASSERT_EQ(left.size(), 4u);
  int polish = 0;
  for (const Reminder& r : left) polish += IsText(r.title, r.text, 1) && !IsText(r.title, r.text, 0);
  EXPECT_EQ(polish, 2) << "the Polish start's two later reminders stay Polish";
}

}  // namespace
}  // namespace plk
