#include "game/SaveScript.h"

#include <cmath>

#include "feed/VideoObject.h"
#include "game/WordNotation.h"
#include "income/RevenueHandler.h"
#include "platform/Format.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace plk {

namespace {
// Each frame the level bar closes this share of the gap to its target.
constexpr float kBarEasing = 0.1f;
constexpr float kLevelRequirementGrowth = 2;
constexpr float kThresholdGrowth = 1.25f;
}  // namespace

std::string SaveScript::WordNotation(double number, bool isCash) { return plk::WordNotation(number, isCash); }

void SaveScript::Start() { Load(); }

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
  for (GameObject* effect : GetScene().FindGameObjectsWithTag("ParticleSystemLevel"))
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

std::string SaveScript::Salary(float m) const { return WordNotation(SalaryValue(m), true); }

void SaveScript::UpdateSalary() { UpdateText(salaryText, "$" + Salary(1)); }

void SaveScript::WithdrawMoney(float m) {
  float s = SalaryValue(m);
  int r = GetScene().random.Range(0, 9);
  if (r >= 8 && s > 0) {
    if (GameObject* window = GetScene().FindWithTag("Revenue"))
      if (auto* revenue = window->GetComponent<RevenueHandler>()) revenue->UpdateUI(s);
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
  changeProgress = true;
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
  prefs.SetInt("videos", static_cast<std::int32_t>(videos.size()));
  prefs.SetInt("level", level);
  prefs.SetFloat("followers", followers);
  prefs.SetFloat("currentFollows", currentFollows);
  prefs.SetFloat("followersToLevelUp", followersToLevelUp);
  prefs.SetFloat("likeMax", likeMax);
  prefs.SetFloat("commentsMax", commentsMax);
  prefs.SetFloat("sharesMax", sharesMax);
  prefs.SetFloat("followersMax", followersMax);
  prefs.Flush(&GetScene().log);
}

Video& SaveScript::AddVideo(Video video) {
  _owned.push_back(std::make_unique<Video>(std::move(video)));
  videos.push_back(_owned.back().get());
  return *_owned.back();
}

void PlayMoneyBurstAtPointer(Scene& scene) {
  GameObject* holder = scene.FindWithTag("ParticleSystem");
  if (!holder) return;
  auto* burst = holder->GetComponent<ParticleSystem>();
  if (!burst) return;
  Vec2 pointer = scene.PointerPosition();
  Vec3 world = scene.camera.ScreenToWorldPoint({pointer.x, pointer.y, 0});
  holder->SetWorldPosition(world);
  holder->transform.localPosition.z = 0;
  burst->Play();
}

}  // namespace plk
