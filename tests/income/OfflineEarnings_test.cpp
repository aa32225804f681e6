/*
 * Checks the pay for time away, from reading the service's date texts to the window that pays.
 * Parsing, differences and date formats are tested alone; then the OfflineEarnings component runs
 * in the game scene against a local time server and a clock the test sets. A check compares the
 * reply with the stamp stored under LAST_LOGIN, credits the newest video and stores the reply as
 * the new stamp, so each case has to put the old stamp back first. The last test runs the real
 * program and reads its dumped state.
 */
#include "income/OfflineEarnings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "game/SaveScript.h"
#include "income/RevenueHandler.h"
#include "platform/base/Log.h"
#include "platform/core/Animator.h"
#include "platform/core/Text.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

using namespace std::chrono;

// A world-time service of the test's own: answers GET /api/ip with whatever the test last set.
class TimeServer {
 public:
  TimeServer() {
    // The handler runs on the server's thread while the test sets answers on its own, so both take
    // the mutex. Requests are counted whatever status is sent back.
    _local.server.Get("/api/ip", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(_mutex);
      ++_requests;
      res.status = _status;
      res.set_content(_body, "application/json");
    });
    _local.Start();
  }
  // Holds for every request from now on until the next call, with text and status swapped together
  // under the lock.
  void Answer(std::string body, int status = 200) {
    std::lock_guard lock(_mutex);
    _body = std::move(body);
    _status = status;
  }
  void AnswerTime(const std::string& datetime) {
    // The zone name stays the same whatever offset the datetime carries, so the expected results
    // rest on the offset alone.
    Answer(nlohmann::json{{"datetime", datetime}, {"timezone", "Europe/Warsaw"}}.dump());
  }
  int Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  std::string Url() const { return _local.Url("/api/ip"); }

 private:
  // Mutable so that Requests(), which is const, can lock it.
  mutable std::mutex _mutex;
  // Until a test sets an answer the reply is JSON without a datetime, which the check cannot use.
  std::string _body = "{}";
  int _status = 200;
  int _requests = 0;
  // Last, so it stops before the state its handler reads goes.
  LocalServer _local;
};

OfflineEarnings::DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  // Gives a time of day with no zone attached; the offset of a reading is kept apart from it.
  return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// "2026-12-23T09:14:05" as an instant of UTC, for this computer's clock.
system_clock::time_point Utc(const char* text) {
  int y = 0, h = 0, mi = 0, s = 0;
  unsigned mo = 0, d = 0;
  // All six fields have to be read, otherwise the test reports the text it was given.
  EXPECT_EQ(std::sscanf(text, "%d-%u-%uT%d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6) << text;
  // Takes the count of seconds over unchanged, which reads the written fields as UTC.
  return sys_seconds{At(y, mo, d, h, mi, s).time_since_epoch()};
}

TEST(OfflineDateTime, ReadsTheDateAtTheStartTheFirstTimeOfDayAndTheOffsetAfterIt) {
  constexpr std::optional<minutes> kNone;
  struct Case {
    const char* in;
    bool ok;
    OfflineEarnings::DateTime want;
    std::optional<minutes> offset;
  };
  // The date must begin at the first character, while the time is the first hh:mm:ss after it.
  // Offsets are in minutes: "-05:30" is -(5 × 60 + 30) = -330. Text that lacks the shape of an
  // offset, such as "+01", only leaves the offset empty, but one of the right shape with
  // impossible values, such as "+24:00", makes the whole reading fail.
  const Case cases[] = {
      {"2026-12-23T09:14:05.123456+01:00", true, At(2026, 12, 23, 9, 14, 5), minutes(60)},
      {"2026-12-23T09:14:05.999999-05:30", true, At(2026, 12, 23, 9, 14, 5), minutes(-330)},
      {"2026-12-23T09:14:05Z", true, At(2026, 12, 23, 9, 14, 5), minutes(0)},
      {"2026-12-23T09:14:05z", true, At(2026, 12, 23, 9, 14, 5), minutes(0)},
      {"2026-12-23T09:14:05+0900", true, At(2026, 12, 23, 9, 14, 5), minutes(540)},
      {"2026-12-23T09:14:05-00:00", true, At(2026, 12, 23, 9, 14, 5), minutes(0)},
      {"2026-12-23T09:14:05+14:00", true, At(2026, 12, 23, 9, 14, 5), minutes(840)},
      {"2026-12-23T09:14:05+23:59", true, At(2026, 12, 23, 9, 14, 5), minutes(1439)},
      {"2026-12-23 23:59:59", true, At(2026, 12, 23, 23, 59, 59), kNone},
      {"2024-02-29T00:00:00", true, At(2024, 2, 29, 0, 0, 0), kNone},
      {"2026-12-23, at 07:08:09 local", true, At(2026, 12, 23, 7, 8, 9), kNone},
      // What is not an offset right after the time (and its fraction) is no offset, as before.
      {"2026-12-23T09:14:05 +01:00", true, At(2026, 12, 23, 9, 14, 5), kNone},
      {"2026-12-23T09:14:05+01", true, At(2026, 12, 23, 9, 14, 5), kNone},
      {"2026-12-23T09:14:05.+01:00", true, At(2026, 12, 23, 9, 14, 5), kNone},
      {"2026-12-23T09:14:05 Europe/Warsaw", true, At(2026, 12, 23, 9, 14, 5), kNone},
      {"", false, {}, kNone},
      {"garbage", false, {}, kNone},
      {"2026-12-23", false, {}, kNone},
      {"09:14:05", false, {}, kNone},
      {" 2026-12-23T09:14:05", false, {}, kNone},
      {"T09:14:05 2026-12-23", false, {}, kNone},
      {"2026-12-23T9:14:05", false, {}, kNone},
      {"23.12.2026 09:14:05", false, {}, kNone},
      {"2026-13-01T00:00:00", false, {}, kNone},
      {"2026-00-10T00:00:00", false, {}, kNone},
      {"2026-12-32T00:00:00", false, {}, kNone},
      {"2026-02-29T00:00:00", false, {}, kNone},
      {"0000-01-01T00:00:00", false, {}, kNone},
      {"2026-12-23T25:00:00", false, {}, kNone},
      {"2026-12-23T24:00:00", false, {}, kNone},
      {"2026-12-23T09:60:00", false, {}, kNone},
      {"2026-12-23T09:14:60", false, {}, kNone},
      {"2026-12-23T09:14:05+24:00", false, {}, kNone},
      {"2026-12-23T09:14:05-01:60", false, {}, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = OfflineEarnings::ParseDateTime(c.in);
    // Stops here on a mismatch, because an empty result must not be read below.
    ASSERT_EQ(got.has_value(), c.ok);
    if (c.ok) {
      // The reading keeps the text as it came, fraction and offset included.
      EXPECT_EQ(got->datetime, c.in);
      EXPECT_EQ(got->local, c.want);
      EXPECT_EQ(got->offset, c.offset);
    }
  }
}

TEST(OfflineDateTime, CountsSecondsBetweenInstantsWhenBothGiveTheirOffset) {
  struct Case {
    const char* from;
    const char* to;
    long long want;
  };
  // With both offsets known each side is first brought to UTC: 09:14:05+01:00 is 08:14:05 and
  // 17:14:35+09:00 is 08:14:35, so 30 s. On the autumn night 02:30+02:00 is 00:30 and 02:30+01:00
  // is 01:30, an hour apart though the clock shows the same time. A later first reading gives a
  // negative count.
  const Case cases[] = {
      // Fractions are dropped, so differences are whole seconds of the service's clock.
      {"2026-12-23T09:14:05.001+01:00", "2026-12-23T10:14:05.999+01:00", 3600},
      {"2026-12-23T09:14:05+01:00", "2026-12-23T17:14:35+09:00", 30},
      {"2026-12-23T09:14:05+01:00", "2026-12-23T08:14:35Z", 30},
      {"2026-12-23T09:14:05+01:00", "2026-12-23T02:44:35-0530", 30},
      {"2027-10-31T02:30:00+02:00", "2027-10-31T02:30:00+01:00", 3600},
      {"2026-12-23T10:14:05+01:00", "2026-12-23T09:14:05+01:00", -3600},
      // A reading without its offset compares local dates and times, as all did before.
      {"2026-12-23T09:14:05", "2026-12-23T10:14:05+09:00", 3600},
      {"2026-12-23T09:14:05+01:00", "2026-12-23T10:14:05", 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    EXPECT_EQ(OfflineEarnings::SecondsBetween(*OfflineEarnings::ParseDateTime(c.from),
                                              *OfflineEarnings::ParseDateTime(c.to))
                  .count(),
              c.want);
  }
}

TEST(OfflineDateTime, WritesTheStampTheWayTheLanguageWritesDates) {
  struct Case {
    OfflineEarnings::DateTime at;
    const char* english;
    const char* polish;
  };
  // English uses the 12-hour clock with no leading zeros in month, day or hour, so 00:05 becomes
  // 12:05 AM and noon 12 PM. Polish pads them all to two digits and keeps 24 hours.
  const Case cases[] = {
      {At(2026, 12, 23, 9, 14, 5), "12/23/2026 9:14:05 AM", "23.12.2026 09:14:05"},
      {At(2026, 1, 2, 0, 5, 0), "1/2/2026 12:05:00 AM", "02.01.2026 00:05:00"},
      {At(2026, 7, 4, 12, 0, 0), "7/4/2026 12:00:00 PM", "04.07.2026 12:00:00"},
      {At(2026, 10, 31, 23, 59, 59), "10/31/2026 11:59:59 PM", "31.10.2026 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(OfflineEarnings::FormatDateTime(c.at, 0), c.english);
    EXPECT_EQ(OfflineEarnings::FormatDateTime(c.at, 1), c.polish);
  }
}

// The preference the stamp is saved under, as players' saves hold it.
constexpr const char* kStampKey = "LAST_LOGIN";
// The fractions of this stamp and the next differ on purpose: they lie 3600.75 s apart, but
// fractions are dropped, so exactly 3600 s count.
constexpr const char* kLastStamp = "2026-12-23T09:14:05.120+01:00";
constexpr const char* kHourLater = "2026-12-23T10:14:05.870+01:00";
// This computer's clock, in UTC, when the service says kHourLater.
constexpr const char* kHourLaterUtc = "2026-12-23T09:14:05";

// The scene of the game with its offline earnings pointed at a time server of the test. The check and
// the stamp are started by hand: the fixture's scene starts with the feature off. This computer's clock
// shows the time of kHourLater.
class OfflineTest : public GameFixture {
 protected:
  void SetUp() override {
    // The base class builds the scene first; only then is there a component to find.
    GameFixture::SetUp();
    offline = scene->FindObjectOfType<OfflineEarnings>();
    ASSERT_NE(offline, nullptr);
    offline->API_URL = service.Url();
    // 10:14:05+01:00 is 09:14:05 in UTC, so this clock agrees with the service. Replies are also
    // judged against it.
    services.clock.now = Utc(kHourLaterUtc);
  }
  // The tests look at the results right after this call, so they count on the check having
  // finished, request included, by the time it returns.
  void StartUpCheck() { offline->StartCoroutine(offline->GetRealDateTimeFromAPI()); }
  bool WindowOpen() const { return offline->OfflineEarningsUI->GetBool("isOpened"); }
  // The default tells a stamp that was never stored from any real one.
  std::string Stamp() const { return prefs.GetString(kStampKey, "(none)"); }
  // The newest video is the last in the list. There must be at least one, so the tests on an empty
  // channel do not call this.
  Video& Newest() { return *Save().videos.back(); }
  bool Warned() const { return Warnings() > 0; }
  int Warnings() const {
    int count = 0;
    for (const Log::Line& line : log.Lines()) count += line.level == Log::Level::Warning;
    return count;
  }

  TimeServer service;
  // Points into the current scene, so it has to be fetched again whenever the scene is rebuilt.
  OfflineEarnings* offline = nullptr;
};

class OfflineEmptyChannelTest : public OfflineTest {
 protected:
  // Set in the constructor because SetUp() already builds the scene from it.
  OfflineEmptyChannelTest() { startWithVideo = false; }
};

// For the game as it starts again: the videos go to files, so that the new scene finds them.
class OfflineStartTest : public OfflineTest {
 protected:
  // Also set before SetUp() runs, so the first scene saves to files too.
  OfflineStartTest() { saveFiles = true; }
  // Saves, then builds the scene again from the content (as a start does) and finds its offline earnings.
  void Restart() {
    Reload();
    // The component found in SetUp() went with the old scene.
    offline = scene->FindObjectOfType<OfflineEarnings>();
    ASSERT_NE(offline, nullptr);
  }
};

TEST_F(OfflineTest, AnHourAwayAtTenPerSecondPaysTheNewestVideo) {
  Save().CreateVideo(0, 0, 0, 0, 0, "second video", 0);
  Frames(1);
  // Copies, not references, so they keep the figures from before the check.
  Video first = *Save().videos.front();
  Video before = Newest();
  Save().clickPowerPerSec = 10;
  prefs.SetString(kStampKey, kLastStamp);
  service.AnswerTime(kHourLater);

  StartUpCheck();
  EXPECT_TRUE(WindowOpen());
  // With clickPowerPerSec at 10, a second away is worth one view here, so the hour adds 3600.
  EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, before.ViewsUnWithdrawed + 3600);
  // The gain in likes comes from the same 3600, divided by likeMax and scaled by 0.25; comments
  // and shares follow the same pattern with their own limits and factors.
  EXPECT_FLOAT_EQ(Newest().Likes, before.Likes + 3600 / Save().likeMax * 0.25f);
  EXPECT_FLOAT_EQ(Newest().Comments, before.Comments + 3600 / Save().commentsMax * 0.1f);
  EXPECT_FLOAT_EQ(Newest().Shares, before.Shares + 3600 / Save().sharesMax * 0.05f);
  EXPECT_FLOAT_EQ(Newest().Views, before.Views) << "total views stay as they were";
  EXPECT_FLOAT_EQ(Save().videos.front()->ViewsUnWithdrawed, first.ViewsUnWithdrawed);
  EXPECT_FLOAT_EQ(Save().videos.front()->Likes, first.Likes);
  EXPECT_TRUE(offline->IsTimeLodaed);
  EXPECT_EQ(Stamp(), kHourLater) << "the check's own reply is the new stamp";
  // One request serves for both the payment and the new stamp.
  EXPECT_EQ(service.Requests(), 1);
  EXPECT_EQ(log.Count("getting real datetime..."), 1);

  // The amounts are read after a frame has passed.
  Frames(1);
  EXPECT_EQ(Save().salaryText->text, "$1.8") << "the salary line keeps the notation of the counters";
  // The window shows two decimals and the fourfold amount beside it, 1.80 × 4 = 7.20, so the two
  // figures agree as read.
  EXPECT_EQ(offline->Salary_text->text, "$1.80");
  EXPECT_EQ(offline->SalaryWithAD_text->text, "$7.20");
  EXPECT_FLOAT_EQ(Save().SalaryValue(4), 4 * Save().SalaryValue(1));
}

TEST_F(OfflineTest, TheWindowSpeaksThePlayersLanguage) {
  struct Case {
    int language;
    const char* since;
  };
  const Case cases[] = {{0, "12/23/2026 9:14:05 AM"}, {1, "23.12.2026 09:14:05"}};
  Save().clickPowerPerSec = 10;
  service.AnswerTime(kHourLater);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    prefs.SetInt("language", c.language);
    // The check of the row before has replaced the stamp with its own reply; without this the
    // second row would find no time away.
    prefs.SetString(kStampKey, kLastStamp);
    StartUpCheck();
    ASSERT_TRUE(WindowOpen());
    EXPECT_EQ(offline->OfflineEarnings_text->text, offline->OfflineEarnings_s[c.language]);
    EXPECT_EQ(offline->Since_text->text, offline->Since_s[c.language] + " " + c.since);
    EXPECT_EQ(offline->WithAD_text->text, offline->WithAD_s[c.language]);
    // Closed so that the next row's WindowOpen() can only be true through its own check.
    offline->CloseUI();
  }
}

TEST_F(OfflineTest, ShortOrBackwardTimeAwayOpensNothing) {
  struct Case {
    const char* name;
    const char* now;
    bool opens;
  };
  // The stamp is 09:14:05, so the rows lie 0, 5, 6 and -3600 s from it. Five seconds are still too
  // short and six open the window. The first row's .900 against .120 counts as 0, since fractions
  // are dropped.
  const Case cases[] = {
      {"no time at all", "2026-12-23T09:14:05.900+01:00", false},
      {"five seconds", "2026-12-23T09:14:10+01:00", false},
      {"six seconds", "2026-12-23T09:14:11+01:00", true},
      {"the clock moved back an hour", "2026-12-23T08:14:05+01:00", false},
  };
  Save().clickPowerPerSec = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.SetString(kStampKey, kLastStamp);
    service.AnswerTime(c.now);
    // Views from the row that pays stay on the video, so each row compares with its own starting
    // figure.
    float views = Newest().ViewsUnWithdrawed;
    StartUpCheck();
    EXPECT_EQ(WindowOpen(), c.opens);
    EXPECT_EQ(Newest().ViewsUnWithdrawed > views, c.opens);
    EXPECT_EQ(Stamp(), c.now) << "the stamp is renewed either way";
    offline->CloseUI();
  }
}

// One reply of the service at start, the stamp stored before it and this computer's clock (UTC): the
// seconds away paid for (at 10 per second, as many views; 0 opens no window), whether the reply becomes
// the stamp and whether the log warns, once. The minute's stamp stores and warns the same.
TEST_F(OfflineTest, TheCheckPaysTheTimeBetweenInstantsUpToAWeekAndOnlyFromATrustedReply) {
  struct Case {
    const char* name;
    const char* date;    // the reply's local date and time
    const char* offset;  // its zone offset; "" gives none
    const char* stamp;   // stored before
    const char* clock;   // this computer's, in UTC
    float paid;          // seconds away; 0 opens no window
    bool stored;         // the reply is the stamp now
    bool warned;         // once
  };
  // A reply may run ahead of this computer's clock, but not by a day or more than an hour past it:
  // 23 hours are accepted and 25 refused. Lagging behind is accepted even by a year. The longest
  // pay is 7 × 24 × 3600 = 604800 s, and one second more adds nothing. A stamp later than the
  // reply makes the time negative, so it pays 0 but is still replaced.
  const Case cases[] = {
      {"an hour away", "2026-12-23T10:14:05.870", "+01:00", kLastStamp, kHourLaterUtc, 3600, true, false},
      // A lying service: nothing of it counts or stays.
      {"a reply of 2100 after a stamp an hour old", "2100-01-01T00:00:00", "+01:00", kLastStamp,
       kHourLaterUtc, 0, false, true},
      {"a reply of 9999", "9999-12-31T23:59:59", "+01:00", kLastStamp, kHourLaterUtc, 0, false, true},
      {"a reply of 2100 without an offset", "2100-01-01T00:00:00", "", kLastStamp, kHourLaterUtc, 0, false,
       true},
      {"a reply 25 hours ahead of this computer", "2026-12-23T10:14:05", "+01:00", kLastStamp,
       "2026-12-22T08:14:05", 0, false, true},
      {"a reply 23 hours ahead of this computer", "2026-12-23T10:14:05", "+01:00", kLastStamp,
       "2026-12-22T10:14:05", 3600, true, false},
      {"a stamp of 2100 that a lying reply left", "2026-12-23T10:14:05.870", "+01:00",
       "2100-01-01T00:00:00+01:00", kHourLaterUtc, 0, true, false},
      {"a reply behind this computer by a year", "2026-12-23T10:14:05", "+01:00", kLastStamp,
       "2027-12-23T09:14:05", 3600, true, false},
      // However long away, a week at most.
      {"a week away", "2026-12-30T09:14:05", "+01:00", kLastStamp, "2026-12-30T08:14:05", 604800, true,
       false},
      {"a week and a second away", "2026-12-30T09:14:06", "+01:00", kLastStamp, "2026-12-30T08:14:06", 604800,
       true, false},
      {"two weeks away", "2027-01-06T09:14:05", "+01:00", kLastStamp, "2027-01-06T08:14:05", 604800, true,
       false},
      {"a stamp a year old", "2027-12-02T00:00:00", "+01:00", "2026-12-02T00:00:00+01:00",
       "2027-12-01T23:00:00", 604800, true, false},
      // Instants, whatever zone the service reports them in.
      {"the same instant at +09:00, 30 s later", "2026-12-23T17:14:35", "+09:00", "2026-12-23T09:14:05+01:00",
       "2026-12-23T08:14:35", 30, true, false},
      {"at UTC, 30 s later", "2026-12-23T08:14:35", "Z", "2026-12-23T09:14:05+01:00", "2026-12-23T08:14:35",
       30, true, false},
      {"west of UTC without a colon, 30 s later", "2026-12-23T02:44:35", "-0530", "2026-12-23T09:14:05+01:00",
       "2026-12-23T08:14:35", 30, true, false},
      {"across the autumn clock change", "2027-10-31T02:30:00", "+01:00", "2027-10-31T02:30:00+02:00",
       "2027-10-31T01:30:00", 3600, true, false},
      {"the same instant at +09:00, 3 s later", "2026-12-23T17:14:08", "+09:00", "2026-12-23T09:14:05+01:00",
       "2026-12-23T08:14:08", 0, true, false},
      // A stamp or a reply without an offset counts local dates and times, as before.
      {"a stamp without an offset", "2026-12-23T10:14:05", "+09:00", "2026-12-23T09:14:05",
       "2026-12-23T01:14:05", 3600, true, false},
      {"a reply without an offset", "2026-12-23T10:14:05", "", kLastStamp, kHourLaterUtc, 3600, true, false},
  };
  Save().clickPowerPerSec = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = std::string(c.date) + c.offset;
    // An accepted reply replaces the stamp; a refused one must leave the old stamp as it was.
    const std::string stamp = c.stored ? reply : c.stamp;
    services.clock.now = Utc(c.clock);
    service.AnswerTime(reply);
    prefs.SetString(kStampKey, c.stamp);
    // Starting from 0 lets the views be compared directly with the seconds paid for.
    Newest().ViewsUnWithdrawed = 0;
    log.Clear();

    StartUpCheck();
    EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, c.paid);
    EXPECT_EQ(WindowOpen(), c.paid > 0);
    EXPECT_EQ(Stamp(), stamp);
    EXPECT_EQ(Warnings(), c.warned ? 1 : 0);
    offline->CloseUI();

    // The check may have stored its reply already, so the old stamp is put back to see what Save()
    // alone does with the same reply.
    prefs.SetString(kStampKey, c.stamp);
    log.Clear();
    offline->Save();
    // Save() leaves a repeat waiting; it is cancelled so that repeats do not carry over between
    // rows.
    offline->CancelInvoke("Save");
    EXPECT_EQ(Stamp(), stamp) << "the minute's stamp";
    EXPECT_EQ(Warnings(), c.warned ? 1 : 0) << "the minute's stamp";
  }
}

TEST_F(OfflineStartTest, TheLongestTimeAwayIsTheSettingsOne) {
  EXPECT_EQ(content->offlineMaxSeconds, 604800) << "a week, as data/settings.json ships";
  EXPECT_EQ(offline->offlineMaxSeconds, 604800);
  // The limit is taken from the content when the scene is built, so it is changed before the
  // restart.
  content->offlineMaxSeconds = 1800;
  Restart();
  // The new component starts with the feature off again and has to be pointed at the test's
  // server.
  offline->API_URL = service.Url();
  EXPECT_EQ(offline->offlineMaxSeconds, 1800);
  Save().clickPowerPerSec = 10;
  // Cleared after the restart, so that nothing earned at start is counted in.
  Newest().ViewsUnWithdrawed = 0;
  prefs.SetString(kStampKey, kLastStamp);
  service.AnswerTime(kHourLater);
  StartUpCheck();
  EXPECT_TRUE(WindowOpen());
  EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, 1800) << "half of the hour away";
}

// The game started with the service: the check at once, then one stamp a minute, in one chain.
TEST_F(OfflineStartTest, AStartAsksOnceAndThenOnceAMinute) {
  // The power, the stamp and the answer all have to be in place before Restart(), because the
  // check runs during the start.
  Save().clickPowerPerSec = 10;
  prefs.SetString(kStampKey, kLastStamp);
  service.AnswerTime(kHourLater);
  // An address in the content is what turns the feature on for the scene built next.
  content->timeApiUrl = service.Url();
  Restart();
  EXPECT_TRUE(WindowOpen()) << "the check at start paid the hour away";
  EXPECT_EQ(service.Requests(), 1);
  Seconds(59.5);
  EXPECT_EQ(service.Requests(), 1);
  Seconds(600 - 59.5);
  // Stamps fall due at 60, 120 and so on up to 600 s, ten in all. A second chain started beside
  // the first would make the count about twice as high.
  EXPECT_EQ(service.Requests(), 11) << "the check and ten stamps";
}

TEST_F(OfflineTest, NoPerSecondPowerGrantsNothingButRenewsTheStamp) {
  Save().clickPowerPerSec = 0;
  prefs.SetString(kStampKey, kLastStamp);
  service.AnswerTime(kHourLater);
  Video before = Newest();
  StartUpCheck();
  EXPECT_FALSE(WindowOpen());
  EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, before.ViewsUnWithdrawed);
  EXPECT_FLOAT_EQ(Newest().Likes, before.Likes);
  // The stamp moves on although nothing was paid, so this hour is not counted again once the
  // player has some power.
  EXPECT_EQ(Stamp(), kHourLater);
}

TEST_F(OfflineEmptyChannelTest, NoVideoGrantsNothingButRenewsTheStamp) {
  // Makes sure the fixture's setting took effect, as the test would prove nothing with a video
  // there.
  ASSERT_TRUE(Save().videos.empty());
  Save().clickPowerPerSec = 10;
  prefs.SetString(kStampKey, kLastStamp);
  service.AnswerTime(kHourLater);
  StartUpCheck();
  EXPECT_FALSE(WindowOpen());
  EXPECT_EQ(Stamp(), kHourLater);
}

TEST_F(OfflineTest, AFirstStartWithoutAStampOpensNothing) {
  Save().clickPowerPerSec = 10;
  service.AnswerTime(kHourLater);
  StartUpCheck();
  EXPECT_FALSE(WindowOpen());
  // With no stamp there is nothing to count from; the reply only becomes the first one.
  EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, 0);
  EXPECT_TRUE(offline->IsTimeLodaed);
  EXPECT_EQ(Stamp(), kHourLater);
}

TEST_F(OfflineTest, AnUnusableReplyStoresNothingAndOpensNothing) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    bool warns;  // a body we could not read; a failed status is a failure like no connection
  };
  // The last two rows carry a readable date and still fail, so the status decides before the body
  // is looked at. The row of 1970 is well formed and is refused for its age alone.
  const Case cases[] = {
      {"not JSON", "<html>maintenance</html>", 200, true},
      {"a cut reply", R"({"datetime": "2026-12-23T10:1)", 200, true},
      {"not an object", R"(["2026-12-23T10:14:05"])", 200, true},
      {"no datetime", R"({"utc_datetime": "2026-12-23T09:14:05+00:00"})", 200, true},
      {"datetime not a text", R"({"datetime": 1798017245})", 200, true},
      {"datetime of another form", R"({"datetime": "23.12.2026 10:14:05"})", 200, true},
      {"an impossible date", R"({"datetime": "2026-13-23T10:14:05"})", 200, true},
      {"a time before this game existed", R"({"datetime": "1970-01-01T00:00:00+00:00"})", 200, true},
      {"server error", R"({"datetime": "2026-12-23T10:14:05"})", 500, false},
      {"not found", R"({"datetime": "2026-12-23T10:14:05"})", 404, false},
  };
  Save().clickPowerPerSec = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.SetString(kStampKey, kLastStamp);
    service.Answer(c.body, c.status);
    log.Clear();
    // A repeat left by the row before would make the IsInvoking check below pass by itself.
    offline->CancelInvoke("Save");

    StartUpCheck();
    EXPECT_FALSE(WindowOpen());
    EXPECT_FALSE(offline->IsTimeLodaed);
    EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, 0);
    EXPECT_EQ(Warned(), c.warns);
    EXPECT_EQ(log.Count("Error: HTTP status " + std::to_string(c.status)), 0) << "the check fails quietly";

    // The stamp runs into the same bad reply: it too stores nothing, but it plans another try, and
    // for a failed status it logs the error that the check kept quiet about.
    offline->Save();
    EXPECT_EQ(Stamp(), kLastStamp);
    EXPECT_FALSE(offline->IsTimeLodaed);
    EXPECT_TRUE(offline->IsInvoking("Save")) << "the stamp tries again later";
    if (!c.warns) {
      EXPECT_EQ(log.Count("Error: HTTP status " + std::to_string(c.status)), 1);
    }
  }
}

// A stamp that no true clock can have given (older than the game) counts no time away, however long.
TEST_F(OfflineTest, AStoredStampFromBeforeTheGameCountsNoTimeAway) {
  Save().clickPowerPerSec = 10;
  prefs.SetString(kStampKey, "1970-01-01T00:00:00");
  // The reply itself is good, so only the stored stamp can be the reason that nothing is paid.
  service.AnswerTime(kHourLater);
  StartUpCheck();
  EXPECT_FALSE(WindowOpen());
  EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, 0);
  EXPECT_TRUE(
      log.Contains("The stored time stamp \"1970-01-01T00:00:00\" is older than this game; no time "
                   "away is counted"));
  EXPECT_EQ(Stamp(), kHourLater) << "the true time replaces it";
}

TEST_F(OfflineTest, WithoutAConnectionTheStampKeepsTheOldOneAndTriesAgain) {
  // Nothing listens on this port, so the request fails before there is any status or body.
  offline->API_URL = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/ip";
  Save().clickPowerPerSec = 10;
  prefs.SetString(kStampKey, kLastStamp);
  log.Clear();

  StartUpCheck();
  EXPECT_FALSE(WindowOpen());
  ASSERT_EQ(log.Lines().size(), 1u) << "the check fails without a word";
  EXPECT_EQ(log.Lines()[0].text, "getting real datetime...");

  offline->Save();
  // One line came from the check and two from Save(), the last of which is the error.
  ASSERT_EQ(log.Lines().size(), 3u);
  // A result of 0 from rfind with position 0 means that the line begins with this text.
  EXPECT_EQ(log.Lines()[2].text.rfind("Error: ", 0), 0u) << log.Lines()[2].text;
  // "Error: " is 7 characters long, so a longer line has some text after it.
  EXPECT_GT(log.Lines()[2].text.size(), 7u) << "the error text follows";
  EXPECT_EQ(Stamp(), kLastStamp);
  // A failure does not break the chain of stamps.
  EXPECT_NEAR(scene->TimeUntilInvoke("Save"), 60, 1e-6) << "the next stamp in a minute";
}

TEST_F(OfflineTest, TheStampRepeatsEveryMinute) {
  service.AnswerTime(kLastStamp);
  // This call stores a stamp at once and starts the repeats that the waits below follow.
  offline->Save();
  EXPECT_EQ(Stamp(), kLastStamp);
  service.AnswerTime(kHourLater);
  // The service already gives the later time, but half a second before the minute the old stamp
  // must still stand.
  Seconds(59.5);
  EXPECT_EQ(Stamp(), kLastStamp);
  Seconds(1);
  EXPECT_EQ(Stamp(), kHourLater);
  EXPECT_EQ(service.Requests(), 2);
}

TEST_F(OfflineTest, WithTheFeatureOffTheSceneAsksNoService) {
  // The fixture's scene started with no address: no check ran and no stamp is due, ever.
  EXPECT_FALSE(log.Contains("getting real datetime..."));
  EXPECT_FALSE(offline->IsInvoking("Save"));
  // Longer than the minute between stamps, so a repeat that had been planned would have reached
  // the server.
  Seconds(61);
  EXPECT_EQ(service.Requests(), 0);
}

TEST_F(OfflineTest, TakingPaysTheAmountShownAndCloses) {
  struct Case {
    const char* name;
    float factor;
    std::function<void()> take;
  };
  // The first row taps the real button. The second calls AfterAD() directly, because a tap on the
  // advertisement button does nothing here.
  const Case cases[] = {
      {"the take button", 1, [this] { Click("OfflineTake"); }},
      {"after the advertisement", 4, [this] { offline->AfterAD(); }},
  };
  Save().clickPowerPerSec = 10;
  service.AnswerTime(kHourLater);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.SetString(kStampKey, kLastStamp);
    StartUpCheck();
    Seconds(0.5);  // let it scale in
    ASSERT_TRUE(WindowOpen());
    float money = Save().money;
    // Read before the taking, which empties the views that the salary is worked out from.
    float salary = Save().SalaryValue(c.factor);
    ASSERT_GT(salary, 0);

    Click("OfflineWithAd");
    EXPECT_TRUE(WindowOpen()) << "the advertisement button waits for advertisements";
    EXPECT_FLOAT_EQ(Save().money, money);

    c.take();
    EXPECT_FALSE(WindowOpen());
    // Holds both when the money is paid at once and when the revenue window opens: the views are
    // withdrawn either way.
    EXPECT_FLOAT_EQ(Newest().ViewsUnWithdrawed, 0);
    // A withdrawal sometimes opens the revenue window instead of paying at once.
    if (Revenue().GetComponent<Animator>()->GetBool("isOpened")) {
      // The money has not been added yet on this path; the window holds the same amount, factor
      // included.
      EXPECT_FLOAT_EQ(Revenue().salary, salary);
      Revenue().CloseUI();
    } else {
      EXPECT_FLOAT_EQ(Save().money, money + salary);
    }
    Seconds(0.5);
  }
}

// The real game, started headless against a time server one hour after the stamp it saved last.
TEST(OfflineEarningsRun, AHeadlessStartWithATimeServiceShowsTheHourAway) {
  TempDir temp("plinkora-offline");
  TimeServer service;
  service.AnswerTime(kHourLater);
  auto run = [&](const std::string& args) {
    // The paths are quoted for the shell, and the program's error output goes to a file in the
    // temporary folder.
    std::string command = "\"" PLINKORA_BINARY "\" --headless --data-dir \"" + temp.File("data") + "\" " +
                          args + " 2>\"" + temp.File("stderr") + "\"";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. A run that did not exit normally
    // becomes -1, which no expectation of 0 accepts.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  auto dump = [&] {
    std::ifstream in(temp.File("state.json"));
    return nlohmann::json::parse(in);
  };
  // A player past the privacy window and the first-run guide.
  std::ofstream(temp.File("publish.txt")) << "0 set prefs.PrivacyPolicy 1\n0 set prefs.didTutorial 1\n"
                                             "5 click New\n10 click PublishClip\n40 click Tile\n"
                                             "42 click Description\n43 text hello world\n"
                                             "45 click Canvas/Composer/Sheet/Publish\n";
  // The script's last step is at 45, so 80 frames leave time for the video to be published before
  // the program ends and saves.
  ASSERT_EQ(run("--input \"" + temp.File("publish.txt") + "\" --frames 80"), 0);
  {
    Log quiet;
    // Edits the saved preferences between two runs. The block ends the object's life before the
    // program opens the same files again.
    PlayerPrefs saved(temp.File("data/prefs"));
    std::string error;
    ASSERT_TRUE(saved.Load(quiet, error)) << error;
    // Shows that the scripted publishing worked; without a video the check would pay nothing.
    ASSERT_EQ(saved.GetInt("videos"), 1);
    saved.SetFloat("clickPowerPerSec", 10);
    saved.SetString(kStampKey, kLastStamp);
    // Has to succeed, or the next run would start without the power and the stamp set here.
    ASSERT_TRUE(saved.Flush());
  }

  // Without --time-api a headless run asks nobody.
  ASSERT_EQ(run("--frames 2 --dump-state \"" + temp.File("state.json") + "\""), 0);
  auto quiet = dump();
  EXPECT_EQ(quiet["windows"]["Canvas/OfflineWindow"], false);
  // A run without the service leaves the stamp alone, so the hour is still unpaid for the run
  // below.
  EXPECT_EQ(quiet["prefs"][kStampKey]["value"], kLastStamp);
  for (const auto& line : quiet["log"]) EXPECT_NE(line["text"], "getting real datetime...");
  // Refers into the first dump, so that dump has to stay alive until the comparisons at the end.
  const auto& before = quiet["videos"][0];

  ASSERT_EQ(
      run("--time-api " + service.Url() + " --frames 2 --dump-state \"" + temp.File("state.json") + "\""), 0);
  auto state = dump();
  // Two frames are far less than a minute, so no repeated stamp can add a request.
  EXPECT_EQ(service.Requests(), 1) << "the check, which stores its own reply as the stamp";
  EXPECT_EQ(state["windows"]["Canvas/OfflineWindow"], true);
  // The offline window opens alone: showing the earnings is not yet a withdrawal.
  EXPECT_EQ(state["windows"]["Canvas/RevenueWindow"], false);
  const auto& texts = state["texts"];
  EXPECT_EQ(texts["Canvas/OfflineWindow/Sheet/Title"], "Offline earnings");
  EXPECT_EQ(texts["Canvas/OfflineWindow/Sheet/Since"], "Away since 12/23/2026 9:14:05 AM");
  EXPECT_EQ(texts["Canvas/OfflineWindow/Sheet/Amount"], "$1.80");
  EXPECT_EQ(texts["Canvas/OfflineWindow/Sheet/AmountWithAd"], "$7.20");
  EXPECT_EQ(texts["Canvas/Game/Home/Salary/Amount"], "$1.8");
  const auto& video = state["videos"][0];
  const auto& save = state["SaveScript"];
  // Reads the numbers back as float, the type the game's own figures have, so that EXPECT_FLOAT_EQ
  // compares like with like.
  auto f = [](const nlohmann::json& v) { return v.get<float>(); };
  // Each start also runs one per-second step at once; it adds to the total views, the offline gain does not.
  float perSecond = f(video["Views"]) - f(before["Views"]);
  EXPECT_FLOAT_EQ(perSecond, 10);
  // The views waiting to be withdrawn get both gains: 3600 for the hour and 10 from the step at
  // start, 3610 in all.
  EXPECT_FLOAT_EQ(f(video["ViewsUnWithdrawed"]), f(before["ViewsUnWithdrawed"]) + 3600 + perSecond);
  EXPECT_FLOAT_EQ(f(video["Likes"]), f(before["Likes"]) + 3600 / f(save["likeMax"]) * 0.25f);
  EXPECT_FLOAT_EQ(f(video["Comments"]), f(before["Comments"]) + 3600 / f(save["commentsMax"]) * 0.1f);
  EXPECT_FLOAT_EQ(f(video["Shares"]), f(before["Shares"]) + 3600 / f(save["sharesMax"]) * 0.05f);
  // The new stamp reached the preferences of the real program too, so the next start counts from
  // here.
  EXPECT_EQ(state["prefs"][kStampKey]["value"], kHourLater);
}

}  // namespace
}  // namespace plk
