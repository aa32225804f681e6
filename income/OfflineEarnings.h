#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "income/TimeData.h"
#include "platform/Component.h"
#include "platform/Localized.h"
#include "platform/Routine.h"

namespace plk {

class Animator;
struct WebResult;
class SaveScript;
class Text;

// Offline earnings: stamps the world time once a minute, and at start measures the time away against
// the last stamp, adds a tenth of what the per-second power would have made to the newest video and
// opens the window that offers the salary, or four times it for an advertisement.
class OfflineEarnings : public Component {
 public:
  // A date and time of the service's local clock, to the second, without a zone.
  using DateTime = std::chrono::local_seconds;

  // The world-time endpoint; empty switches the feature off (no requests at all).
  std::string API_URL;
  bool IsTimeLodaed = false;
  float timeToSave = 60;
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

  // The time stamp: its own schedule calls Save, which starts the routine that stores "LAST_LOGIN".
  void Save();
  Routine SaveRealDateTimeFromAPI();
  // The start-up check: time away since the stored stamp, and the window when it earned something.
  Routine GetRealDateTimeFromAPI();
  // The date at the start of the value and the first hh:mm:ss in it; nullopt when either is missing
  // or names no real date or time of day.
  static std::optional<DateTime> ParseDateTime(const std::string& datetime);
  void UpdateUI(float timeOffline);
  void AfterAD();
  void OpenUI();
  void CloseUI();

  // A stamp as the player's language writes it: 0 "12/23/2026 9:14:05 AM", 1 "23.12.2026 09:14:05".
  static std::string FormatDateTime(DateTime time, int language);

  // The preference that holds the last stamp, exactly as the service sent it.
  static constexpr const char* kLastLogin = "LAST_LOGIN";

  void Awake() override;
  void Start() override;

 private:
  // Sends the GET to API_URL, waits for it without holding up the window's frames, then hands the
  // outcome to `then` on the main thread.
  Routine AskTheTime(std::function<void(const WebResult&)> then);
  // The reply's TimeData when it holds a readable "datetime"; otherwise nullopt and a warning.
  std::optional<TimeData> ReadReply(const std::string& body) const;

  DateTime _currentDateTime;
};

}  // namespace plk
