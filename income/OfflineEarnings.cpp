#include "income/OfflineEarnings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <regex>

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/WordNotation.h"
#include "platform/base/Clock.h"
#include "platform/core/Animator.h"
#include "platform/core/Background.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/WebClient.h"

namespace plk {

namespace {
// Away this long or less is a restart, not time off.
constexpr std::chrono::seconds kMinAway{5};
// A device clock may be wrong by hours, but a service more than a day ahead of it is lying or broken,
// and one such reply would pay for decades away.
constexpr std::chrono::hours kTrustedAhead{24};
// Offline, the per-second power works at a tenth of its strength.
constexpr float kOfflineShare = 0.1f;
constexpr float kLikesShare = 0.25f;
constexpr float kCommentsShare = 0.1f;
constexpr float kSharesShare = 0.05f;
constexpr float kAdvertisementFactor = 4;
// A warning quotes at most this much of a bad value.
constexpr std::size_t kQuoted = 40;

// The device's local clock, for the time read before any answer of the service.
OfflineEarnings::DateTime LocalNow(const Clock& clock) {
  std::time_t now = std::chrono::system_clock::to_time_t(clock.Now());
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  year_month_day date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                      day{static_cast<unsigned>(local.tm_mday)}};
  return local_days{date} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

// Reads exactly `width` digits at `at`.
bool Digits(const std::string& text, std::size_t at, std::size_t width, int& out) {
  const char* begin = text.data() + at;
  auto [end, ec] = std::from_chars(begin, begin + width, out);
  return ec == std::errc() && end == begin + width;
}

// This version of the game was built in December 2026: no true clock shows an earlier time, so a
// service (or a stored stamp) that does is wrong, and trusting it would pay for decades away. A fixed
// day rather than the compiler's date, so runs and tests do not change with the day they are built.
OfflineEarnings::DateTime BuildDate() {
  using namespace std::chrono;
  return OfflineEarnings::DateTime{local_days{2026y / December / 1}};
}

// How far a reading of the service lies ahead of this computer's clock: as instants when it gives its
// offset, otherwise between local dates and times.
std::chrono::seconds AheadOf(const Clock& clock, const TimeData& time) {
  using namespace std::chrono;
  if (!time.offset) return time.local - LocalNow(clock);
  sys_seconds instant{(time.local - *time.offset).time_since_epoch()};
  return instant - floor<seconds>(clock.Now());
}

std::string Quote(const std::string& value) {
  if (value.size() <= kQuoted) return "\"" + value + "\"";
  // Cut on a character boundary so the log stays valid UTF-8.
  std::size_t cut = kQuoted;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + value.substr(0, cut) + "…\"";
}
}  // namespace

void OfflineEarnings::Awake() {
  _currentDateTime = LocalNow(*GetScene().services.clock);
}

void OfflineEarnings::Start() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  if (API_URL.empty()) return;
  // The one schedule of stamps: each stamp sets the next.
  Invoke("Save", timeToSave, [this] { Save(); });
  // SaveScript was built before this component, so it started (and loaded) earlier in this same
  // frame: the check sees the saved state and the old stamp before any new stamp can replace it.
  StartCoroutine(GetRealDateTimeFromAPI());
}

void OfflineEarnings::Save() {
  StartCoroutine(SaveRealDateTimeFromAPI());
}

Routine OfflineEarnings::AskTheTime(std::function<void(const WebResult&)> then) {
  Scene& scene = GetScene();
  scene.log.Info("getting real datetime...");
  std::unique_ptr<WebCall> request = scene.services.web->Get(API_URL);
  co_await Background{scene, *request};
  then(request->Result());
}

Routine OfflineEarnings::SaveRealDateTimeFromAPI() {
  return AskTheTime([this](const WebResult& result) {
    if (result.isNetworkError || result.isHttpError) {
      GetScene().log.Info("Error: " + result.error);
    } else if (auto reply = ReadReply(result.text)) {
      _currentDateTime = reply->local;
      GetScene().prefs.SetString(kLastLogin, reply->datetime);
      IsTimeLodaed = true;
    }
    Invoke("Save", timeToSave, [this] { Save(); });
  });
}

Routine OfflineEarnings::GetRealDateTimeFromAPI() {
  return AskTheTime([this](const WebResult& result) {
    if (result.isNetworkError || result.isHttpError) return;
    auto now = ReadReply(result.text);
    if (!now) return;
    _currentDateTime = now->local;
    IsTimeLodaed = true;

    PlayerPrefs& prefs = GetScene().prefs;
    std::string stored = prefs.GetString(kLastLogin, now->datetime);
    // A stamp that cannot count counts as the reply itself: no time away.
    TimeData last = *now;
    if (auto read = ParseDateTime(stored); !read) {
      GetScene().log.Warning("The stored time stamp " + Quote(stored) +
                             " cannot be read; no time away is counted");
    } else if (read->local < BuildDate()) {
      GetScene().log.Warning("The stored time stamp " + Quote(stored) +
                             " is older than this game; no time away is counted");
    } else {
      last = *read;
    }
    std::chrono::seconds away = SecondsBetween(last, *now);
    bool pays =
        away > kMinAway && prefs.GetInt("videos", 0) >= 1 && GameManager && GameManager->clickPowerPerSec > 0;
    // The window is filled before the new stamp is stored, so its "since" line shows the old one.
    if (pays) UpdateUI(static_cast<float>(std::min<std::int64_t>(away.count(), offlineMaxSeconds)));
    // The check's reply is the new stamp; the next comes from the schedule set at start.
    prefs.SetString(kLastLogin, now->datetime);
    // The views just added and the time they were counted up to go to disk in one save: a crash can
    // then neither pay this time away twice nor lose it.
    if (pays) GameManager->Save();
  });
}

std::optional<TimeData> OfflineEarnings::ReadReply(const std::string& body) const {
  auto unusable = [this](const std::string& why) {
    GetScene().log.Warning("The time service's reply was not used: " + why);
    return std::nullopt;
  };
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return unusable("it is not JSON");
  if (!doc.is_object()) return unusable("it is not a JSON object");
  auto member = doc.find("datetime");
  if (member == doc.end() || !member->is_string()) return unusable("it has no text \"datetime\"");
  std::string datetime = member->get<std::string>();
  auto time = ParseDateTime(datetime);
  if (!time) return unusable("\"datetime\" " + Quote(datetime) + " is not a date and time");
  if (time->local < BuildDate())
    return unusable("\"datetime\" " + Quote(datetime) + " is older than this game, so no clock is right");
  if (AheadOf(*GetScene().services.clock, *time) > kTrustedAhead)
    return unusable("\"datetime\" " + Quote(datetime) +
                    " is more than a day ahead of this computer's clock, so it is not trusted");
  return time;
}

std::optional<TimeData> OfflineEarnings::ParseDateTime(const std::string& datetime) {
  static const std::regex kDate(R"(^\d{4}-\d{2}-\d{2})");
  static const std::regex kTime(R"(\d{2}:\d{2}:\d{2})");
  // Right after the time and its fraction: "Z", or the sign, hours and minutes with or without a colon.
  static const std::regex kOffset(R"(^(?:\.\d+)?(?:[Zz]|([+-])(\d{2}):?(\d{2})))");
  std::smatch date;
  std::smatch time;
  if (!std::regex_search(datetime, date, kDate) || !std::regex_search(datetime, time, kTime))
    return std::nullopt;
  // "{0} {1}": the date, one blank, the time; then read strictly as yyyy-MM-dd HH:mm:ss.
  std::string joined = date.str() + " " + time.str();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!Digits(joined, 0, 4, y) || !Digits(joined, 5, 2, mo) || !Digits(joined, 8, 2, d) ||
      !Digits(joined, 11, 2, h) || !Digits(joined, 14, 2, mi) || !Digits(joined, 17, 2, s))
    return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  TimeData read{datetime, local_days{ymd} + hours{h} + minutes{mi} + seconds{s}, std::nullopt};
  std::smatch zone;
  if (std::regex_search(time.suffix().first, time.suffix().second, zone, kOffset)) {
    read.offset = minutes{0};
    if (zone[1].matched) {
      int zh = std::stoi(zone[2].str());
      int zm = std::stoi(zone[3].str());
      if (zh > 23 || zm > 59) return std::nullopt;
      read.offset = minutes{(zone[1].str() == "-" ? -1 : 1) * (zh * 60 + zm)};
    }
  }
  return read;
}

std::chrono::seconds OfflineEarnings::SecondsBetween(const TimeData& from, const TimeData& to) {
  if (from.offset && to.offset) return (to.local - *to.offset) - (from.local - *from.offset);
  return to.local - from.local;
}

std::string OfflineEarnings::FormatDateTime(DateTime time, int language) {
  using namespace std::chrono;
  local_days day = floor<days>(time);
  year_month_day ymd{day};
  hh_mm_ss clock{time - day};
  int y = static_cast<int>(ymd.year());
  unsigned mo = static_cast<unsigned>(ymd.month());
  unsigned d = static_cast<unsigned>(ymd.day());
  int h = static_cast<int>(clock.hours().count());
  int mi = static_cast<int>(clock.minutes().count());
  int s = static_cast<int>(clock.seconds().count());
  char out[48];
  if (language == 1) {
    std::snprintf(out, sizeof out, "%02u.%02u.%04d %02d:%02d:%02d", d, mo, y, h, mi, s);
  } else {
    int h12 = h % 12 == 0 ? 12 : h % 12;
    std::snprintf(out, sizeof out, "%u/%u/%d %d:%02d:%02d %s", mo, d, y, h12, mi, s, h < 12 ? "AM" : "PM");
  }
  return out;
}

void OfflineEarnings::UpdateUI(float timeOffline) {
  if (!GameManager) return;
  const PlayerPrefs& prefs = GetScene().prefs;
  if (OfflineEarnings_text) OfflineEarnings_text->text = Localize(OfflineEarnings_s, prefs);
  if (Since_text) {
    std::string since = Localize(Since_s, prefs);
    if (auto last = ParseDateTime(prefs.GetString(kLastLogin)))
      since += " " + FormatDateTime(last->local, LanguageIndex(prefs));
    Since_text->text = since;
  }
  std::int32_t count = prefs.GetInt("videos", 0);
  // The count and the list agree after a clean load; a mismatch adds nothing rather than guessing.
  if (count >= 1 && count <= static_cast<std::int32_t>(GameManager->videos.size())) {
    if (Video* v = GameManager->videos[static_cast<std::size_t>(count - 1)]) {
      float t = timeOffline * kOfflineShare;
      float p = GameManager->clickPowerPerSec;
      v->ViewsUnWithdrawed += t * p;
      Statistics& stats = GameManager->stats;
      float likes = t * p / GameManager->likeMax * kLikesShare;
      float comments = t * p / GameManager->commentsMax * kCommentsShare;
      float shares = t * p / GameManager->sharesMax * kSharesShare;
      v->Likes += likes;
      v->Comments += comments;
      v->Shares += shares;
      stats.likes += likes;
      stats.comments += comments;
      stats.shares += shares;
    }
  }
  const AmountAndMultiple shown = CashWithMultiple(GameManager->SalaryValue(1), kAdvertisementFactor);
  if (Salary_text) Salary_text->text = "$" + shown.amount;
  if (WithAD_text) WithAD_text->text = Localize(WithAD_s, prefs);
  if (SalaryWithAD_text) SalaryWithAD_text->text = "$" + shown.multiple;
  OpenUI();
}

void OfflineEarnings::AfterAD() {
  if (GameManager) GameManager->WithdrawMoney(kAdvertisementFactor);
  CloseUI();
}

void OfflineEarnings::OpenUI() {
  if (OfflineEarningsUI) OfflineEarningsUI->SetBool("isOpened", true);
}

void OfflineEarnings::CloseUI() {
  if (OfflineEarningsUI) OfflineEarningsUI->SetBool("isOpened", false);
}

}  // namespace plk
