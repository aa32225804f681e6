#include "game/SaveScript.h"

#include <cmath>

#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/Tags.h"
#include "game/VideoFile.h"
#include "game/WordNotation.h"
#include "income/RevenueHandler.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shop/Upgrade.h"

namespace plk {

namespace {
// Each frame the level bar closes this share of the gap to its target.
constexpr float kBarEasing = 0.1f;
constexpr float kLevelRequirementGrowth = 2;
constexpr float kThresholdGrowth = 1.25f;
}  // namespace

std::string SaveScript::WordNotation(double number, bool isCash) {
  return plk::WordNotation(number, isCash);
}

void SaveScript::Awake() {
  videoPaths.clear();
  path = GetScene().dataDirectory.empty() ? "" : files::Join(GetScene().dataDirectory, "data");
}

bool SaveScript::HasFiles() const {
  return !GetScene().dataDirectory.empty();
}

void SaveScript::Start() {
  Load();
  changeProgress = true;
  Invoke("AutoSave", timeToNextAutoSave, [this] { AutoSave(); });
}

void SaveScript::Update() {
  UpdateLevel();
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

void SaveScript::UpdateText(Text* t, const std::string& s) {
  if (t) t->text = s;
}

void SaveScript::UpdateFollowsAndLikes() {
  UpdateText(followers_text, WordNotation(followers, false));
  UpdateText(likes_text, WordNotation(CountAllVideoLikes(), false));
}

float SaveScript::CountAllVideoLikes() const {
  float sum = 0;
  for (const VideoObject* panel : GetScene().FindObjectsOfType<VideoObject>())
    if (panel->v) sum += panel->v->Likes;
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
}

void SaveScript::ProgressBarUpdate() {
  if (!changeProgress || !progressBar) return;
  float target = currentFollows / followersToLevelUp;
  Vec3& scale = progressBar->transform.localScale;
  float x = scale.x;
  float nx = x + kBarEasing * (target - x);
  float ny = scale.y + kBarEasing * (1 - scale.y);
  scale = {nx, ny, 0};
  if (x < target) {
    if (nx > target) changeProgress = false;
  } else if (nx < target) {
    changeProgress = false;
  }
}

void SaveScript::LevelStatus() {
  level += 1;
  likeMax *= kThresholdGrowth;
  commentsMax *= kThresholdGrowth;
  sharesMax *= kThresholdGrowth;
  followersMax *= kThresholdGrowth;
  followersToLevelUp *= kLevelRequirementGrowth;
}

void SaveScript::CheckAffordUpgrades() {
  for (Upgrade* row : upgrades) row->CheckAfford();
}

void SaveScript::AddMoney(float amount) {
  money += amount;
  PlayMoneyBurstAtPointer(GetScene());
}

float SaveScript::SumOfViews() const {
  float sum = 0;
  for (const VideoObject* panel : GetScene().FindObjectsOfType<VideoObject>())
    if (panel->v) sum += panel->v->ViewsUnWithdrawed;
  return sum;
}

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
    if (auto* revenue = GetScene().ComponentWithTag<RevenueHandler>(tags::kRevenue)) revenue->UpdateUI(s);
  } else if (s > 0) {
    money += s;
    PlayMoneyBurstAtPointer(GetScene());
  }
  multiplier = 1;
  ResetAllVideoUnwithdrawedViews();
}

void SaveScript::ResetAllVideoUnwithdrawedViews() {
  for (VideoObject* panel : GetScene().FindObjectsOfType<VideoObject>())
    if (panel->v) panel->v->ViewsUnWithdrawed = 0;
}

void SaveScript::Load() {
  const PlayerPrefs& prefs = GetScene().prefs;
  PlayerName = prefs.GetString("PlayerName", "");
  PlayerBio = prefs.GetString("PlayerBio", "");
  PlayerInstagram = prefs.GetString("PlayerInstagram", "");
  PlayerYoutube = prefs.GetString("PlayerYoutube", "");
  PlayerAvatar = prefs.GetInt("PlayerAvatar", 0);
  clickPowerPerSec = prefs.GetFloat("clickPowerPerSec", 0);
  clickPower = prefs.GetFloat("clickPower", 1);
  money = prefs.GetFloat("money", 0);
  level = prefs.GetInt("level", 1);
  followers = prefs.GetFloat("followers", 0);
  currentFollows = prefs.GetFloat("currentFollows", 0);
  followersToLevelUp = prefs.GetFloat("followersToLevelUp", 10);
  likeMax = prefs.GetFloat("likeMax", 10);
  commentsMax = prefs.GetFloat("commentsMax", 50);
  sharesMax = prefs.GetFloat("sharesMax", 200);
  followersMax = prefs.GetFloat("followersMax", 300);
  LoadVideos();
  LoadRecordedVideos();
  if (afterLoad) afterLoad();
  PlayerPrefs& store = GetScene().prefs;
  if (store.GetInt("tookMoney", 0) == 0) {
    store.SetInt("tookMoney", 1);
    money += kFirstRunGift;
  }
}

namespace {
using Bytes = std::vector<std::uint8_t>;
template <typename T>
using Decoder = std::optional<T> (*)(const Bytes&, std::string&);

template <typename T>
std::optional<T> ReadOne(const std::string& file, Decoder<T> decode, std::string& error) {
  auto text = files::Read(file, error);
  if (!text) return std::nullopt;
  return decode(Bytes(text->begin(), text->end()), error);
}

// Reads one save file, falling back to its newest good backup when it is missing or unreadable. An
// unreadable file is moved aside (kept), and the log says so in one line.
template <typename T>
std::optional<T> ReadWithFallback(Log& log, const std::string& path, const char* what, Decoder<T> decode) {
  if (files::IsFile(path)) {
    std::string error;
    if (auto loaded = ReadOne(path, decode, error)) return loaded;
    auto aside = files::MoveAside(path);
    log.Error(std::string("The ") + what + " file " + path + " is unreadable (" + error + "); kept as " +
              aside.value_or("(could not move)"));
  }
  for (int n = 1; n <= SaveScript::kBackups; ++n) {
    std::string backup = files::BackupPath(path, n);
    std::string ignored;
    if (!files::IsFile(backup)) continue;
    if (auto loaded = ReadOne(backup, decode, ignored)) {
      log.Warning(std::string("The ") + what + " file was restored from " + backup);
      return loaded;
    }
  }
  return std::nullopt;
}

std::string_view View(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}  // namespace

void SaveScript::LoadVideos() {
  std::int32_t count = std::max(0, GetScene().prefs.GetInt("videos", 0));
  videos.clear();
  _owned.clear();
  if (!HasFiles()) return;
  auto records = ReadWithFallback<std::vector<Video>>(GetScene().log, path, "video", videofile::DecodeVideos);
  if (!records) return;
  // Extra records beyond the count are ignored; a short file binds what it has and leaves no empty
  // slot behind, so every counted video has its record.
  std::size_t bound = std::min(records->size(), static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < bound; ++i) AddVideo(std::move((*records)[i]));
}

void SaveScript::LoadRecordedVideos() {
  if (!HasFiles()) return;
  std::string file = files::Join(GetScene().dataDirectory, "recordedVideos");
  auto paths = ReadWithFallback<std::vector<std::optional<std::string>>>(
      GetScene().log, file, "recorded clips", videofile::DecodePaths);
  if (!paths) return;
  for (auto& p : *paths) videoPaths.push_back(std::move(p));
}

void SaveScript::SaveRecordedVideos() {
  if (!HasFiles()) return;
  std::string file = files::Join(GetScene().dataDirectory, "recordedVideos");
  std::string error;
  auto bytes = videofile::EncodePaths(videoPaths);
  if (!files::WriteWithBackups(file, View(bytes), kBackups, error))
    GetScene().log.Error("Recorded clips not saved: " + error);
}

void SaveScript::AddNewVideoPath(const std::string& p) {
  videoPaths.emplace_back(p);
  SaveRecordedVideos();
}

std::int32_t SaveScript::TotalVideos() const {
  return GetScene().prefs.GetInt("videos", 0);
}

bool SaveScript::WriteVideoFile() {
  if (!HasFiles()) return true;
  std::string error;
  auto bytes = videofile::EncodeVideos(videos);
  if (files::WriteWithBackups(path, View(bytes), kBackups, error)) return true;
  GetScene().log.Error("Videos not saved: " + error);
  return false;
}

void SaveScript::SaveVideos() {
  // The file first: should the count not follow, loading ignores the extra record.
  if (!WriteVideoFile()) return;
  GetScene().prefs.SetInt("videos", static_cast<std::int32_t>(videos.size()));
  GetScene().prefs.Flush(&GetScene().log);
}

void SaveScript::Save() {
  PlayerPrefs& prefs = GetScene().prefs;
  prefs.SetString("PlayerName", PlayerName);
  prefs.SetString("PlayerBio", PlayerBio);
  prefs.SetString("PlayerInstagram", PlayerInstagram);
  prefs.SetString("PlayerYoutube", PlayerYoutube);
  prefs.SetInt("PlayerAvatar", PlayerAvatar);
  prefs.SetFloat("clickPowerPerSec", clickPowerPerSec);
  prefs.SetFloat("clickPower", clickPower);
  prefs.SetFloat("money", money);
  prefs.SetInt("level", level);
  prefs.SetFloat("followers", followers);
  prefs.SetFloat("currentFollows", currentFollows);
  prefs.SetFloat("followersToLevelUp", followersToLevelUp);
  prefs.SetFloat("likeMax", likeMax);
  prefs.SetFloat("commentsMax", commentsMax);
  prefs.SetFloat("sharesMax", sharesMax);
  prefs.SetFloat("followersMax", followersMax);
  // Videos go with their count; the count is written only once the file is safely on disk.
  if (WriteVideoFile()) prefs.SetInt("videos", static_cast<std::int32_t>(videos.size()));
  prefs.Flush(&GetScene().log);
  SaveRecordedVideos();
}

void SaveScript::AutoSave() {
  GetScene().log.Info("Save");
  Save();
  Invoke("AutoSave", timeToNextAutoSave, [this] { AutoSave(); });
}

void SaveScript::CreateVideo(std::int32_t type, float likes, float comments, float shares, float views,
                             const std::string& description, float viewsUnWithdrawed) {
  AddVideo(Video(type, likes, comments, shares, views, description, false, viewsUnWithdrawed));
  // The file and the count together: a quit or crash now keeps the new video.
  SaveVideos();
  if (auto* feed = GetScene().ComponentWithTag<VideoSwipe>(tags::kVideoSwipe)) feed->OnVideoCreate();
}

Video& SaveScript::AddVideo(Video video) {
  _owned.push_back(std::make_unique<Video>(std::move(video)));
  videos.push_back(_owned.back().get());
  return *_owned.back();
}

void PlaceAtPointer(Scene& scene, GameObject& object) {
  Vec2 pointer = scene.PointerPosition();
  object.SetWorldPosition(scene.camera.ScreenToWorldPoint({pointer.x, pointer.y, 0}));
  object.transform.localPosition.z = 0;
}

GameObject* SpawnAtPointer(Scene& scene, const Prefab& effect) {
  GameObject* parent = scene.FindWithTag(tags::kParticles);
  if (!parent) return nullptr;
  GameObject& copy = scene.Instantiate(effect, parent, {0, 0, 0});
  PlaceAtPointer(scene, copy);
  for (ParticleSystem* ps : copy.GetComponents<ParticleSystem>()) ps->Play();
  return &copy;
}

void PlayEffectAtPointer(Scene& scene, std::string_view tag) {
  auto* burst = scene.ComponentWithTag<ParticleSystem>(tag);
  if (!burst) return;
  PlaceAtPointer(scene, burst->Object());
  burst->Play();
}

void PlayMoneyBurstAtPointer(Scene& scene) {
  PlayEffectAtPointer(scene, tags::kParticleSystem);
}

}  // namespace plk
