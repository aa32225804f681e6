#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "income/TimeData.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Routine.h"

namespace plk {

class Animator;
struct WebResult;
class SaveScript;
class Text;

// Offline earnings: stamps the world time once a minute, and at start measures the time away against
// the last stamp (at most `offlineMaxSeconds` of it), adds a tenth of what the per-second power would
// have made to the newest video and opens the window that offers the salary, or four times it for an
// advertisement.
class OfflineEarnings : public Component {
 public:
  // A date and time of the service's local clock, to the second, without a zone.
  using DateTime = std::chrono::local_seconds;

  // The world-time endpoint; empty switches the feature off (no requests at all).
  std::string API_URL;
  bool IsTimeLodaed = false;
  float timeToSave = 60;
  // The most time away that counts, however long the player was gone ("offlineMaxSeconds" of
  // settings.json): idle games commonly stop offline progress after a week.
  std::int32_t offlineMaxSeconds = 7 * 24 * 60 * 60;
  SaveScript* GameManager = nullptr;
  Animator* OfflineEarningsUI = nullptr;
  Text* OfflineEarnings_text = nullptr;
  Text* Since_text = nullptr;
  Text* Salary_text = nullptr;
  Text* WithAD_text = nullptr;
  Text* SalaryWithAD_text = nullptr;
  LocalizedText OfflineEarnings_s;
  LocalizedText Since_s;
  LocalizedText WithAD_s;
  // The "since" line with how long the player was away, "%s" standing for the time ("2 h"); empty: the
  // plain "since" line.
  LocalizedText AwayFor_s;
  // How long the player was away, before any limit on what is paid; set by the check.
  double awaySeconds = 0;
  // "45 min", "2 h", "3 days" in the language given.
  static std::string AwayTime(double seconds, int language);

  // The time stamp: its one schedule, set at start, calls Save, which starts the routine that stores
  // "LAST_LOGIN" and sets the next.
  void Save();
  Routine SaveRealDateTimeFromAPI();
  // The start-up check: time away since the stored stamp, and the window when it earned something;
  // it stores its own reply as the stamp and starts no schedule of stamps.
  Routine GetRealDateTimeFromAPI();
  // The date at the start of the value, the first hh:mm:ss in it and the zone offset right after that
  // time and its fraction ("Z", "+hh:mm" or "+hhmm"; anything else there is no offset); nullopt when
  // the date or the time is missing, or the date, the time of day or the offset is not a real one.
  static std::optional<TimeData> ParseDateTime(const std::string& datetime);
  // The seconds from one reading of the service to another: between instants when both give their
  // offset, otherwise between their local dates and times, as for stamps stored without an offset.
  static std::chrono::seconds SecondsBetween(const TimeData& from, const TimeData& to);
  void UpdateUI(float timeOffline);
  void AfterAD();
  void OpenUI();
  void CloseUI();

  // A stamp as the player's language writes it: 0 "12/23/2026 9:14:05 AM", 1 "23.12.2026 09:14:05".
  static std::string FormatDateTime(DateTime time, int language);

  // The preference that holds the last stamp, a text exactly as the service sent it (with its offset
  // when the service gave one).
  static constexpr const char* kLastLogin = "LAST_LOGIN";

  void Awake() override;
  void Start() override;

 private:
  // Sends the GET to API_URL, waits for it without holding up the window's frames, then hands the
  // outcome to `then` on the main thread.
  Routine AskTheTime(std::function<void(const WebResult&)> then);
  // The reply's TimeData when it holds a readable "datetime" that a true clock can show: not older than
  // this game, not more than a day ahead of this computer's clock; otherwise nullopt and one warning.
  std::optional<TimeData> ReadReply(const std::string& body) const;

  DateTime _currentDateTime;
};

}  // namespace plk
