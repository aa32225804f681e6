#include "game/SaveScript.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "game/Tags.h"
#include "game/VideoFile.h"
#include "game/WordNotation.h"
#include "platform/base/Clock.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Format.h"
#include "platform/base/Utf8.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
// Each frame the level bar closes this share of the gap to its target.
constexpr float kBarEasing = 0.1f;
// A new channel starts at 10 followers to level up, so its requirements run 10, 20, 40.
constexpr float kLevelRequirementGrowth = 2;
constexpr float kThresholdGrowth = 1.25f;
constexpr char kDefaultNamePrefix[] = "creator";
}  // namespace

std::string SaveScript::WordNotation(double number, bool isCash) {
  return plk::WordNotation(number, isCash);
}

void SaveScript::Awake() {
  videoPaths.clear();
  path = GetScene().dataDirectory.empty() ? "" : files::Join(GetScene().dataDirectory, "data");
}

// Without a data directory the video and clip files are neither read nor written; the preference
// entries are still loaded and committed.
bool SaveScript::HasFiles() const {
  return !GetScene().dataDirectory.empty();
}

void SaveScript::Start() {
  Load();
  // Set after Load so that the bar starts moving towards the loaded progress.
  changeProgress = true;
  Invoke("AutoSave", timeToNextAutoSave, [this] { AutoSave(); });
}

void SaveScript::Update() {
  if (_background && _background->job->Done()) FinishBackgroundSave(true);
  UpdateLevel();
  if (_loaded) CountStatistics();
  Status();
  ProgressBarUpdate();
  UpdateSalary();
}

void SaveScript::Status() {
  UpdateText(moneyText, "$" + WordNotation(money, true));
  UpdateText(levelText, std::to_string(level));
  UpdateText(CPMText, "$" + FormatFixed(eCPM, 1));
  UpdateText(clickPowerText, WordNotation(clickPower, false));
  UpdateText(secPowerText, WordNotation(clickPowerPerSec, false));
}

// A label that is not set is skipped, so a scene may leave any of them out.
void SaveScript::UpdateText(Text* t, const std::string& s) {
  if (t) t->text = s;
}

void SaveScript::UpdateFollowsAndLikes() {
  UpdateText(followers_text, WordNotation(followers, false));
  UpdateText(likes_text, WordNotation(CountAllVideoLikes(), false));
}

float SaveScript::CountAllVideoLikes() const {
  float sum = 0;
  if (forEachPanelVideo) forEachPanelVideo([&sum](const Video& v) { sum += v.Likes; });
  return std::floor(sum);
}

void SaveScript::UpdateLevel() {
  UpdateText(levelUPfollowers, WordNotation(followersToLevelUp - currentFollows, false));
  if (currentFollows < followersToLevelUp) return;
  followersToLevelUp *= kLevelRequirementGrowth;
  currentFollows = 0;
  changeProgress = true;
  level += 1;
  likeMax *= kThresholdGrowth;
  commentsMax *= kThresholdGrowth;
  sharesMax *= kThresholdGrowth;
  followersMax *= kThresholdGrowth;
  for (GameObject* effect : GetScene().FindGameObjectsWithTag(tags::kParticleSystemLevel))
    if (auto* ps = effect->GetComponent<ParticleSystem>()) ps->Play();
  if (onLevelUp) onLevelUp();
}

void SaveScript::ProgressBarUpdate() {
  if (!changeProgress || !progressBar) return;
  float target = currentFollows / followersToLevelUp;
  Vec3& scale = progressBar->transform.localScale;
  float x = scale.x;
  // Easing moves a tenth of the remaining gap: with a target of 0.5 the bar goes from 0 to 0.05,
  // then to 0.095. The height eases towards 1 in the same way.
  float nx = x + kBarEasing * (target - x);
  float ny = scale.y + kBarEasing * (1 - scale.y);
  scale = {nx, ny, 0};
  if (x < target) {
    if (nx > target) changeProgress = false;
  } else if (nx < target) {
    changeProgress = false;
  }
}

// Applies the same growth as UpdateLevel but leaves currentFollows alone and plays no effect or
// sound. A change to the growth rules has to be made in both.
void SaveScript::LevelStatus() {
  level += 1;
  likeMax *= kThresholdGrowth;
  commentsMax *= kThresholdGrowth;
  sharesMax *= kThresholdGrowth;
  followersMax *= kThresholdGrowth;
  followersToLevelUp *= kLevelRequirementGrowth;
}

void SaveScript::CheckAffordUpgrades() {
  if (checkAfford)
    for (Upgrade* row : upgrades) checkAfford(*row);
}

void SaveScript::Spend(float amount) {
  money -= amount;
  _seenMoney -= amount;
  stats.moneySpent += amount;
}

namespace {
std::string Today(const Scene& scene) {
  std::time_t t = std::chrono::system_clock::to_time_t(scene.services.clock->Now());
  std::tm local{};
  localtime_r(&t, &local);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return day;
}
}  // namespace

void SaveScript::CountStatistics() {
  Scene& scene = GetScene();
  stats.pendingSeconds += scene.DeltaTime();
  if (stats.pendingSeconds >= 1) {
    auto whole = static_cast<std::int32_t>(stats.pendingSeconds);
    stats.secondsPlayed += whole;
    stats.pendingSeconds -= whole;
  }
  if (money > _seenMoney) stats.moneyEarned += money - _seenMoney;
  _seenMoney = money;
  if (followers > _seenFollowers) stats.followers += followers - _seenFollowers;
  _seenFollowers = followers;
  stats.bestRate = std::max(stats.bestRate, eCPM);
  stats.highestLevel = std::max(stats.highestLevel, level);
  if (onStatistics) onStatistics();
}

void SaveScript::LoadStatistics() {
  PlayerPrefs& prefs = GetScene().prefs;
  stats = {};
  for (const StatisticField& f : StatisticFields())
    std::visit(
        [&](auto member) {
          auto& field = stats.*member;
          using T = std::remove_reference_t<decltype(field)>;
          if constexpr (std::is_same_v<T, std::string>)
            field = prefs.GetString(f.key, "");
          else if constexpr (std::is_same_v<T, float>)
            field = std::isfinite(prefs.GetFloat(f.key, 0)) ? std::max(0.f, prefs.GetFloat(f.key, 0)) : 0;
          else
            field = std::max(0, prefs.GetInt(f.key, 0));
        },
        f.member);
  // A save from before the counters still shows what the channel holds: the totals start there.
  float views = 0, likes = 0, comments = 0, shares = 0;
  std::int32_t recorded = 0;
  for (const Video* v : videos) {
    views += v->Views;
    likes += v->Likes;
    comments += v->Comments;
    shares += v->Shares;
    if (v->Type >= Video::kFirstRecorded) ++recorded;
  }
  stats.views = std::max(stats.views, views);
  stats.likes = std::max(stats.likes, likes);
  stats.comments = std::max(stats.comments, comments);
  stats.shares = std::max(stats.shares, shares);
  stats.followers = std::max(stats.followers, followers);
  stats.videosPublished = std::max(stats.videosPublished, static_cast<std::int32_t>(videos.size()));
  stats.recordedPublished = std::max(stats.recordedPublished, recorded);
  stats.highestLevel = std::max(stats.highestLevel, level);
  stats.bestRate = std::max(stats.bestRate, eCPM);
  const std::string today = Today(GetScene());
  if (stats.firstDay.empty()) stats.firstDay = today;
  if (stats.lastDay != today) {
    stats.lastDay = today;
    stats.daysPlayed += 1;
  }
  _seenMoney = money;
  _seenFollowers = followers;
}

void SaveScript::AddMoney(float amount) {
  money += amount;
  PlayMoneyBurstAtPointer(GetScene());
}

float SaveScript::SumOfViews() const {
  // Asked twice a frame and over every panel of the channel, but the views change about once a second.
  const Scene& scene = GetScene();
  ViewsSum& cached = _viewsSum;
  if (cached.known && cached.writes == TrackedWrites::Count() && cached.structure == scene.StructureVersion())
    return cached.sum;
  float sum = 0;
  if (forEachPanelVideo) forEachPanelVideo([&sum](const Video& v) { sum += v.ViewsUnWithdrawed; });
  cached = {sum, TrackedWrites::Count(), scene.StructureVersion(), true};
  return sum;
}

// Pay is per thousand unwithdrawn views: 2000 views at an eCPM of 1.5, a multiplier of 2 and m of
// 1 give 2 * 1.5 * 2 = 6.
float SaveScript::SalaryValue(float m) const {
  float s = SumOfViews() / 1000.f;
  s *= eCPM;
  s *= multiplier;
  s *= m;
  return s;
}

std::string SaveScript::Salary(float m) const {
  return WordNotation(SalaryValue(m), true);
}

void SaveScript::UpdateSalary() {
  UpdateText(salaryText, "$" + Salary(1));
}

void SaveScript::WithdrawMoney(float m) {
  float s = SalaryValue(m);
  int r = GetScene().random.Range(0, 9);
  if (r >= 8 && s > 0) {
    if (onLuckyWithdrawal) onLuckyWithdrawal(s);
  } else if (s > 0) {
    money += s;
    PlayMoneyBurstAtPointer(GetScene());
  }
  if (s > 0) stats.withdrawals += 1;
  multiplier = 1;
  ResetAllVideoUnwithdrawedViews();
}

void SaveScript::ResetAllVideoUnwithdrawedViews() {
  if (forEachPanelVideo) forEachPanelVideo([](Video& v) { v.ViewsUnWithdrawed = 0; });
}

// Load and TakeSnapshot both walk this table, so a field added here is read, checked and written
// under one key. After the key and member come the fallback, the lowest allowed value, whether the
// value must be strictly above it, and the length limit for texts. followersToLevelUp must be
// above 0 because ProgressBarUpdate divides by it.
const std::vector<SavedField>& SavedFields() {
  using S = SaveScript;
  static const std::vector<SavedField> fields = {
      {"PlayerName", &S::PlayerName, 0, 0, false, S::kNameLimit},
      {"PlayerBio", &S::PlayerBio, 0, 0, false, S::kBioLimit},
      {"PlayerInstagram", &S::PlayerInstagram, 0, 0, false, S::kHandleLimit},
      {"PlayerYoutube", &S::PlayerYoutube, 0, 0, false, S::kHandleLimit},
      {"PlayerAvatar", &S::PlayerAvatar, 0, 0},
      {"clickPowerPerSec", &S::clickPowerPerSec, 0, 0},
      {"clickPower", &S::clickPower, 1, 0},
      {"money", &S::money, 0, 0},
      {"level", &S::level, 1, 1},
      {"followers", &S::followers, 0, 0},
      {"currentFollows", &S::currentFollows, 0, 0},
      {"followersToLevelUp", &S::followersToLevelUp, 10, 0, true},
      {"likeMax", &S::likeMax, 10, 0, true},
      {"commentsMax", &S::commentsMax, 50, 0, true},
      {"sharesMax", &S::sharesMax, 200, 0, true},
      {"followersMax", &S::followersMax, 300, 0, true},
  };
  return fields;
}

namespace {
using Bytes = std::vector<std::uint8_t>;

// NaN and infinity fail whatever the limits. With a lowest of 0, a stored 0 passes for money but
// fails for followersToLevelUp, which sets above.
bool Sane(float v, float lowest, bool above) {
  return std::isfinite(v) && (above ? v > lowest : v >= lowest);
}

// A stored text longer than its limit is cut on a character boundary.
bool Cap(std::string& text, std::size_t limit) {
  // A limit of 0 means no limit. The length is counted in characters, not bytes, so accented text
  // is not cut early.
  if (limit == 0 || Utf8Length(text) <= limit) return false;
  text = std::string(Utf8Prefix(text, limit));
  return true;
}

template <typename T>
using Decoder = std::optional<T> (*)(std::span<const std::uint8_t>, std::string&);

// A view over the text without a copy: the string must outlive the span.
std::span<const std::uint8_t> ToBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string FromBytes(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Missing lets the game go on with nothing and save over it later; Failed makes Load refuse every
// save, so what is on disk stays.
enum class Outcome { Read, Missing, Failed };

// The file of the loaded save, as the store found it (from its transaction or migrated from the old
// layout).
template <typename T>
Outcome ReadSaveFile(Scene& scene, const char* name, const char* what, Decoder<T> decode,
                     std::optional<T>& out) {
  const std::string* bytes = scene.prefs.File(name);
  if (!bytes) return Outcome::Missing;
  std::string error;
  if ((out = decode(ToBytes(*bytes), error))) return Outcome::Read;
  // Its checksum matched, so these are the very bytes once saved: not damage, but a file this version
  // cannot read. Keep it and every backup by saving nothing.
  scene.log.Error(std::string("The ") + what + " file of the save cannot be read (" + error +
                  "); nothing will be saved");
  return Outcome::Failed;
}

// How many slots of the clip list a video needs: its recorded clip's slot plus one; none for a stock clip.
std::size_t ClipSlotsNeeded(const Video& v) {
  if (v.Type < Video::kFirstRecorded || v.Type >= Video::kNoCategory) return 0;
  return static_cast<std::size_t>(v.Type - Video::kFirstRecorded) + 1;
}

bool IsInteger(const PlayerPrefs::Values& values, const std::string& key, std::int32_t& out) {
  auto it = values.find(key);
  if (it == values.end() || !std::holds_alternative<std::int32_t>(it->second)) return false;
  out = std::get<std::int32_t>(it->second);
  return true;
}

// Whether the files of the layout before generations look like one save: every saved field present,
// of its type and in range, the video count that of the video file, every recorded clip a video names
// in the clip list.
bool PlausibleOldSave(const PlayerPrefs::Values& values, const PlayerPrefs::Files& companions,
                      std::string& why) {
  for (const SavedField& f : SavedFields()) {
    auto it = values.find(f.key);
    bool fits = it != values.end() &&
                std::visit(
                    [&](auto member) {
                      using T = std::remove_reference_t<decltype(std::declval<SaveScript&>().*member)>;
                      const T* v = std::get_if<T>(&it->second);
                      if constexpr (std::is_same_v<T, std::string>)
                        return v != nullptr;
                      else
                        return v && Sane(static_cast<float>(*v), f.lowest, f.above);
                    },
                    f.member);
    if (!fits) {
      why = std::string("the preference ") + f.key + " is missing or impossible";
      return false;
    }
  }
  std::int32_t count = 0;
  if (!IsInteger(values, "videos", count) || count < 0) {
    why = "the video count is missing";
    return false;
  }
  std::vector<Video> videos;
  if (auto it = companions.find(SaveScript::kVideoFile); it != companions.end()) {
    auto list = videofile::DecodeVideoList(ToBytes(it->second), why);
    if (!list) return false;
    videos = std::move(list->videos);
  }
  if (videos.size() != static_cast<std::size_t>(count)) {
    why = "the preferences count " + std::to_string(count) + " videos, the video file holds " +
          std::to_string(videos.size());
    return false;
  }
  std::size_t clips = 0;
  if (auto it = companions.find(SaveScript::kClipsFile); it != companions.end()) {
    auto paths = videofile::DecodePaths(ToBytes(it->second), why);
    if (!paths) return false;
    clips = paths->size();
  }
  std::size_t named = 0;
  for (const Video& v : videos) named = std::max(named, ClipSlotsNeeded(v));
  if (named > clips) {
    why = "the videos name recorded clips the clip list does not hold";
    return false;
  }
  return true;
}
}  // namespace

void SaveScript::Load() {
  PlayerPrefs& prefs = GetScene().prefs;
  Log& log = GetScene().log;
  for (const SavedField& f : SavedFields()) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(this->*member)>;
          T& field = this->*member;
          if constexpr (std::is_same_v<T, std::string>) {
            field = prefs.GetString(f.key, "");
            if (!Utf8Valid(field)) {
              field = Utf8Repaired(field);
              log.Warning(std::string("The stored ") + f.key +
                          " was not valid text; the bad bytes show as \uFFFD");
            }
            if (Cap(field, f.limit))
              log.Warning(std::string("The stored ") + f.key + " was longer than " + std::to_string(f.limit) +
                          " characters and was cut");
          } else {
            T fallback = static_cast<T>(f.fallback);
            T value;
            if constexpr (std::is_same_v<T, float>)
              value = prefs.GetFloat(f.key, fallback);
            else
              value = prefs.GetInt(f.key, fallback);
            if (!Sane(static_cast<float>(value), f.lowest, f.above)) {
              log.Warning(std::string("The stored ") + f.key + " " +
                          FormatFixed(static_cast<double>(value), 2) + " is impossible; it starts again at " +
                          FormatFixed(f.fallback, 2));
              value = fallback;
            }
            field = value;
          }
        },
        f.member);
  }
  bool usable = LoadVideos();
  usable = ReadClips() && usable;
  LoadStatistics();
  // A new channel is somebody from its first video on: a generated name, saved like a chosen one,
  // until the player picks their own. Its own random stream leaves the game's draws as they were.
  if (PlayerName.empty()) {
    Random names(GetScene().NewStreamSeed());
    PlayerName = kDefaultNamePrefix + std::to_string(names.Range(1000, 9999));
  }
  if (afterLoad) afterLoad();
  if (prefs.GetInt("tookMoney", 0) == 0) {
    prefs.SetInt("tookMoney", 1);
    money += kFirstRunGift;
  }
  // From here on saves may run: what they write is this loaded (or new) game.
  _loaded = usable;
  if (!usable) {
    ShowSaveNotice(true);
  } else if (prefs.Report().damaged || _restored) {
    // What was restored goes into a whole save at once, so a kill now cannot lose it again; nothing older
    // is removed by that save.
    Save();
    ShowRestoreNotice();
  }
}

void SaveScript::SanitizeVideo(Video& v, std::size_t index) {
  Log& log = GetScene().log;
  std::string which = "video " + std::to_string(index + 1);
  auto impossible = [&](const char* name) {
    log.Warning("The stored " + std::string(name) + " of " + which + " is impossible; it starts again at 0");
  };
  for (auto [name, value] : {std::pair<const char*, float*>{"Likes", &v.Likes},
                             {"Comments", &v.Comments},
                             {"Shares", &v.Shares},
                             {"Views", &v.Views}}) {
    if (Sane(*value, 0, false)) continue;
    impossible(name);
    *value = 0;
  }
  if (!Sane(v.ViewsUnWithdrawed, 0, false)) {
    impossible("ViewsUnWithdrawed");
    v.ViewsUnWithdrawed = 0;
  }
  if (v.Type < 0 || v.Type >= Video::kNoCategory) {
    log.Warning("The stored type of " + which + " is impossible; it shows the first category");
    v.Type = 0;
  }
  if (!Utf8Valid(v.Description)) {
    v.Description = Utf8Repaired(v.Description);
    log.Warning("The description of " + which + " was not valid text; the bad bytes show as \uFFFD");
  }
  if (Cap(v.Description, kDescriptionLimit))
    log.Warning("The description of " + which + " was longer than " + std::to_string(kDescriptionLimit) +
                " characters and was cut");
}

bool SaveScript::LoadVideos() {
  PlayerPrefs& prefs = GetScene().prefs;
  std::int32_t count = std::max(0, prefs.GetInt("videos", 0));
  videos.clear();
  _owned.clear();
  if (!HasFiles()) return true;
  std::optional<videofile::VideoList> list;
  if (ReadSaveFile(GetScene(), kVideoFile, "video", videofile::DecodeVideoList, list) == Outcome::Failed)
    return false;
  // The class and library names of a peer's file go back into it at the next save.
  if (list) _videoNames = list->names;
  std::vector<Video>* records = list ? &list->videos : nullptr;
  // Extra records beyond the count are ignored; a short file binds what it has and leaves no empty
  // slot behind, so every counted video has its record. When the store and the video file come from
  // different saves (damage made the loader reach back for one), the count is the video file's own.
  const PlayerPrefs::LoadReport& report = prefs.Report();
  const bool ownCount =
      report.mixed || std::find(report.lost.begin(), report.lost.end(),
                                std::filesystem::path(prefs.Path()).filename().string()) != report.lost.end();
  if (records && ownCount) count = static_cast<std::int32_t>(records->size());
  std::size_t bound = records ? std::min(records->size(), static_cast<std::size_t>(count)) : 0;
  for (std::size_t i = 0; i < bound; ++i) {
    SanitizeVideo((*records)[i], i);
    AddVideo(std::move((*records)[i]));
  }
  if (static_cast<std::size_t>(count) != videos.size()) {
    GetScene().log.Warning("The save counts " + std::to_string(count) + " videos but holds " +
                           std::to_string(videos.size()) + "; the channel has " +
                           std::to_string(videos.size()));
    prefs.SetInt("videos", static_cast<std::int32_t>(videos.size()));
  }
  return true;
}

void SaveScript::LoadRecordedVideos() {
  ReadClips();
}

bool SaveScript::ReadClips() {
  if (!HasFiles()) return true;
  std::optional<std::vector<std::optional<std::string>>> paths;
  if (ReadSaveFile(GetScene(), kClipsFile, "recorded clips", videofile::DecodePaths, paths) ==
      Outcome::Failed)
    return false;
  if (paths)
    for (auto& p : *paths) videoPaths.push_back(std::move(p));
  std::size_t named = 0;
  for (const Video* v : videos) named = std::max(named, ClipSlotsNeeded(*v));
  // After damage the list may be older than the recordings: what is missing from it is looked for on disk.
  const auto& report = GetScene().prefs.Report();
  const bool gone = std::find(report.lost.begin(), report.lost.end(), kClipsFile) != report.lost.end();
  if (gone || videoPaths.size() < named) {
    std::size_t found = RecoverClips();
    GetScene().log.Warning(
        std::string(gone ? "No whole clip list was left" : "The clip list misses clips its videos name") +
        "; " + std::to_string(found) + " recorded clips were found again in " +
        files::Join(GetScene().dataDirectory, kRecordingsFolder));
    _restored = true;
  } else if (report.damaged && RecoverClips() > 0) {
    GetScene().log.Warning("Recorded clips missing from the clip list were found again in " +
                           files::Join(GetScene().dataDirectory, kRecordingsFolder));
  }
  return true;
}

std::size_t SaveScript::RecoverClips() {
  // Recordings are named after their slot ("clip-3.mp4"; "clip-3-2.mp4" when an earlier, lost save left
  // a clip of that name, so the highest such suffix is the newest).
  namespace fs = std::filesystem;
  std::map<std::size_t, std::pair<int, std::string>> bySlot;
  std::error_code ec;
  for (const auto& entry :
       fs::directory_iterator(files::Join(GetScene().dataDirectory, kRecordingsFolder), ec)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with("clip-") || !name.ends_with(".mp4")) continue;
    std::string_view digits(name);
    digits = digits.substr(5, digits.size() - 9);
    std::size_t slot = 0;
    int suffix = 1;
    auto [end, ec1] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    if (ec1 != std::errc() || slot == 0) continue;
    if (end != digits.data() + digits.size()) {
      if (*end != '-') continue;
      auto [end2, ec2] = std::from_chars(end + 1, digits.data() + digits.size(), suffix);
      if (ec2 != std::errc() || end2 != digits.data() + digits.size() || suffix < 2) continue;
    }
    auto& best = bySlot[slot - 1];
    if (best.second.empty() || suffix > best.first)
      best = {suffix, std::string(kRecordingsFolder) + "/" + name};
  }
  std::size_t found = 0;
  for (auto& [slot, clip] : bySlot) {
    if (slot >= kMostClips) break;
    if (videoPaths.size() <= slot) videoPaths.resize(slot + 1);
    if (videoPaths[slot]) continue;  // the list's own entry stands
    videoPaths[slot] = std::move(clip.second);
    ++found;
  }
  return found;
}

std::string SaveScript::StoredClipPath(const std::string& p) const {
  namespace fs = std::filesystem;
  const std::string& dir = GetScene().dataDirectory;
  if (dir.empty()) return p;
  fs::path relative = fs::path(p).lexically_normal().lexically_relative(fs::path(dir).lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return p;
  return relative.string();
}

std::optional<std::string> SaveScript::ClipPath(std::size_t k) const {
  namespace fs = std::filesystem;
  if (k >= videoPaths.size() || !videoPaths[k]) return std::nullopt;
  const std::string& stored = *videoPaths[k];
  const std::string& dir = GetScene().dataDirectory;
  if (dir.empty()) return stored;
  if (!fs::path(stored).is_absolute()) return files::Join(dir, stored);
  // Saves from before clip paths were kept relative name the folder where the data then was; a data
  // folder moved since still holds the clip under the same name.
  std::error_code ec;
  if (fs::exists(stored, ec)) return stored;
  std::string moved = files::Join(files::Join(dir, kRecordingsFolder), fs::path(stored).filename().string());
  return fs::exists(moved, ec) ? moved : stored;
}

void SaveScript::AddNewVideoPath(const std::string& p) {
  videoPaths.emplace_back(StoredClipPath(p));
  Save();
}

// Gives the count last put in the preferences, which TakeSnapshot refreshes. A video added since
// then is not in it yet.
std::int32_t SaveScript::TotalVideos() const {
  return GetScene().prefs.GetInt("videos", 0);
}

void SaveScript::ShowSaveNotice(bool show) {
  if (saveNotice_text && show) saveNotice_text->text = Localize(saveNotice_s, GetScene().prefs);
  // The object is switched only on a real change, so repeated saves with the same result leave it
  // alone.
  if (saveNotice && saveNotice->ActiveSelf() != show) saveNotice->SetActive(show);
}

void SaveScript::ShowRestoreNotice() {
  // The same banner: it stays until the next good save, a few seconds on.
  if (saveNotice_text) saveNotice_text->text = Localize(restoredNotice_s, GetScene().prefs);
  if (saveNotice) saveNotice->SetActive(true);
}

bool SaveScript::PlausibleSave(const PlayerPrefs::Values& values, const PlayerPrefs::Files& files,
                               std::string& why) {
  return PlausibleOldSave(values, files, why);
}

void SaveScript::PrepareStore(PlayerPrefs& prefs) {
  prefs.SetLimit(kVideoFile, kVideoFileLimit);
  prefs.SetLimit(kClipsFile, kClipsFileLimit);
  auto readable = [](std::string_view name, std::string_view bytes, std::string& why) {
    if (name == kVideoFile) return videofile::DecodeVideoList(ToBytes(bytes), why).has_value();
    if (name == kClipsFile) return videofile::DecodePaths(ToBytes(bytes), why).has_value();
    return true;
  };
  prefs.SetMigration({{kVideoFile, kClipsFile}, readable, PlausibleOldSave});
}

namespace {
// A saved field or counter under its key, in the preference type of its own type.
template <typename T>
void SetPreference(PlayerPrefs& prefs, const char* key, const T& value) {
  if constexpr (std::is_same_v<T, std::string>)
    prefs.SetString(key, value);
  else if constexpr (std::is_same_v<T, float>)
    prefs.SetFloat(key, value);
  else
    prefs.SetInt(key, value);
}
}  // namespace

std::optional<PlayerPrefs::Snapshot> SaveScript::TakeSnapshot() {
  Scene& scene = GetScene();
  PlayerPrefs& prefs = scene.prefs;
  for (const SavedField& f : SavedFields())
    std::visit([&](auto member) { SetPreference(prefs, f.key, this->*member); }, f.member);
  prefs.SetInt("videos", static_cast<std::int32_t>(videos.size()));
  for (const StatisticField& f : StatisticFields())
    std::visit([&](auto member) { SetPreference(prefs, f.key, stats.*member); }, f.member);
  PlayerPrefs::Snapshot snapshot = prefs.TakeSnapshot();
  if (HasFiles()) {
    std::string videoBytes;
    const bool encoded = videofile::EncodeVideos(videos, _videoNames, videoBytes);
    auto clipBytes = videofile::EncodePaths(videoPaths);
    // An empty encoding means memory ran out: keep the last whole save rather than write nothing over it.
    if (!encoded || clipBytes.empty()) {
      scene.log.Error("Not saved: out of memory while encoding the videos");
      ShowSaveNotice(true);
      return std::nullopt;
    }
    snapshot.files.emplace(kVideoFile, std::move(videoBytes));
    snapshot.files.emplace(kClipsFile, FromBytes(clipBytes));
  }
  return snapshot;
}

void SaveScript::ReportSave(bool saved, const std::string& error) {
  if (!saved) GetScene().log.Error("Progress not saved: " + error);
  // A save that succeeds also takes down the notice left by an earlier failure.
  ShowSaveNotice(!saved);
}

bool SaveScript::Save() {
  Scene& scene = GetScene();
  if (_abandoned) return true;  // the save on disk is the imported one, which the reload loads
  if (!_loaded) {
    if (!_refusalLogged) scene.log.Warning("Not saved: the saved game was not loaded");
    _refusalLogged = true;
    return false;
  }
  if (_background) FinishBackgroundSave(false);
  _saveAgain = false;  // this save writes the newest state
  auto snapshot = TakeSnapshot();
  if (!snapshot) return false;
  // One commit: the count, the videos, the money and every other key land together or not at all.
  std::string error;
  bool saved = scene.prefs.Commit(*snapshot, error);
  if (saved) scene.prefs.Adopt(std::move(*snapshot));
  ReportSave(saved, error);
  return saved;
}

void SaveScript::StartBackgroundSave() {
  auto snapshot = TakeSnapshot();
  if (!snapshot) return;
  auto write = std::make_unique<BackgroundSave>();
  write->snapshot = std::move(*snapshot);
  PlayerPrefs* prefs = &GetScene().prefs;
  BackgroundSave* w = write.get();
  std::function<void()> pause = beforeBackgroundCommit;
  // A pool without workers writes it here and now.
  w->job = std::make_unique<JobPool::Job>(*GetScene().services.jobs, [w, prefs, pause] {
    if (pause) pause();
    w->saved = prefs->Commit(w->snapshot, w->error);
  });
  _background = std::move(write);
  if (!GetScene().realTime) FinishBackgroundSave(false);
}

void SaveScript::FinishBackgroundSave(bool next) {
  std::unique_ptr<BackgroundSave> done = std::move(_background);
  done->job->Wait();
  if (std::exception_ptr thrown = done->job->Error(); thrown && done->error.empty())
    done->error = ExceptionText(thrown);
  if (done->saved) GetScene().prefs.Adopt(std::move(done->snapshot));
  ReportSave(done->saved, done->error);
  if (next && _saveAgain) {
    _saveAgain = false;
    StartBackgroundSave();
  }
}

SaveScript::~SaveScript() {
  // A scene torn down without quitting still lets its last write finish before the store can go.
  if (_background) _background->job->Wait();
}

void SaveScript::SaveSoon() {
  if (_abandoned) return;  // the imported save stands
  if (!_loaded)
    Save();  // refused, and logged once, as any save before loading
  else if (_background)
    _saveAgain = true;
  else
    StartBackgroundSave();
}

void SaveScript::AutoSave() {
  GetScene().log.Info("Save");
  SaveSoon();
  Invoke("AutoSave", timeToNextAutoSave, [this] { AutoSave(); });
}

void SaveScript::CreateVideo(std::int32_t type, float likes, float comments, float shares, float views,
                             const std::string& description, float viewsUnWithdrawed) {
  // A channel past the limit would be refused at the next start.
  if (videos.size() >= videofile::kMostVideos) {
    GetScene().log.Warning("Not published: the channel holds the most videos it can");
    return;
  }
  AddVideo(Video(type, likes, comments, shares, views, description, false, viewsUnWithdrawed));
  stats.videosPublished += 1;
  if (type >= Video::kFirstRecorded && type < Video::kNoCategory) stats.recordedPublished += 1;
  // Saved at once (the money it cost with it): taken in this frame, written on the pool after any
  // write in flight, so a quit or crash a moment later keeps the new video and the frame does not wait.
  SaveSoon();
  if (onVideoCreated) onVideoCreated();
}

Video& SaveScript::AddVideo(Video video) {
  // Each record has its own allocation, so the pointers in videos and those held by panels stay
  // valid while _owned grows.
  _owned.push_back(std::make_unique<Video>(std::move(video)));
  videos.push_back(_owned.back().get());
  return *_owned.back();
}

void PlaceAtPointer(Scene& scene, GameObject& object) {
  Vec2 pointer = scene.PointerPosition();
  object.SetWorldPosition(scene.camera.ScreenToWorldPoint({pointer.x, pointer.y, 0}));
  // The conversion from the screen may give another depth; resetting the local z puts the object
  // back in its parent's plane.
  object.transform.localPosition.z = 0;
}

// Makes a new copy for each call and starts all its particle systems. Returns null, with nothing
// created, when no object carries the particles tag.
GameObject* SpawnAtPointer(Scene& scene, const Prefab& effect) {
  GameObject* parent = scene.FindWithTag(tags::kParticles);
  if (!parent) return nullptr;
  GameObject& copy = scene.Instantiate(effect, parent, {0, 0, 0});
  PlaceAtPointer(scene, copy);
  for (ParticleSystem* ps : copy.GetComponents<ParticleSystem>()) ps->Play();
  return &copy;
}

// Moves and replays the one tagged system instead of making a copy, so a new call takes the burst
// to the new place.
void PlayEffectAtPointer(Scene& scene, std::string_view tag) {
  auto* burst = scene.ComponentWithTag<ParticleSystem>(tag);
  if (!burst) return;
  PlaceAtPointer(scene, burst->Object());
  burst->Play();
}

void PlayMoneyBurstAtPointer(Scene& scene) {
  PlayEffectAtPointer(scene, tags::kParticleSystem);
}

void SaveScript::OnApplicationQuit() {
  Save();
  if (!GetScene().ReloadRequested() && onQuit) onQuit();
}

}  // namespace plk
