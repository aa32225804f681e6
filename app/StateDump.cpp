#include "app/StateDump.h"

#include <cmath>
#include <functional>
#include <map>
#include <variant>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "income/eCPM.h"
#include "platform/Animator.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/VideoPlayer.h"

namespace plk {

namespace {
using nlohmann::json;
using Field = std::variant<float*, std::int32_t*, bool*>;

// The numeric fields that scripts may set and the dump shows, by name.
std::map<std::string, Field> SaveScriptNumbers(SaveScript& s) {
  return {{"money", &s.money},
          {"clickPower", &s.clickPower},
          {"clickPowerPerSec", &s.clickPowerPerSec},
          {"level", &s.level},
          {"followers", &s.followers},
          {"currentFollows", &s.currentFollows},
          {"followersToLevelUp", &s.followersToLevelUp},
          {"likeMax", &s.likeMax},
          {"commentsMax", &s.commentsMax},
          {"sharesMax", &s.sharesMax},
          {"followersMax", &s.followersMax},
          {"changeProgress", &s.changeProgress},
          {"multiplier", &s.multiplier},
          {"eCPM", &s.eCPM},
          {"PlayerAvatar", &s.PlayerAvatar},
          {"timeToNextAutoSave", &s.timeToNextAutoSave}};
}

std::map<std::string, Field> ECpmNumbers(eCPM& e) {
  return {{"toNext", &e.toNext}, {"clicks", &e.clicks}, {"timer", &e.timer}, {"isCounting", &e.isCounting}};
}

// JSON has no NaN or infinity; such values are shown as strings rather than lost.
json Number(float v) {
  if (std::isfinite(v)) return static_cast<double>(v);
  return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
}

json Fields(const std::map<std::string, Field>& fields) {
  json out = json::object();
  for (const auto& [name, field] : fields)
    std::visit(
        [&](auto* p) {
          if constexpr (std::is_same_v<decltype(p), float*>)
            out[name] = Number(*p);
          else
            out[name] = *p;
        },
        field);
  return out;
}

bool Assign(const Field& field, double value) {
  return std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          *p = value != 0;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          if (value < INT32_MIN || value > INT32_MAX || value != std::floor(value)) return false;
          *p = static_cast<std::int32_t>(value);
        } else {
          *p = static_cast<float>(value);
        }
        return true;
      },
      field);
}

json VideoJson(const Video& v) {
  return {{"Type", v.Type},
          {"Likes", Number(v.Likes)},
          {"Comments", Number(v.Comments)},
          {"Shares", Number(v.Shares)},
          {"Views", Number(v.Views)},
          {"Description", v.Description},
          {"IsFollowed", v.IsFollowed},
          {"ViewsUnWithdrawed", Number(v.ViewsUnWithdrawed)}};
}

void CollectTexts(const GameObject& object, json& out) {
  for (const auto& child : object.Children()) {
    if (child->IsDestroyed()) continue;
    if (auto* text = child->GetComponent<Text>()) {
      std::string key = child->Path();
      for (int n = 2; out.contains(key); ++n) key = child->Path() + "#" + std::to_string(n);
      out[key] = text->text;
    }
    CollectTexts(*child, out);
  }
}

// Every window, hidden ones included, by its object path: whether it is asked to be open.
void CollectWindows(const GameObject& object, json& out) {
  for (const auto& child : object.Children()) {
    if (child->IsDestroyed()) continue;
    for (const Animator* animator : child->GetComponents<Animator>())
      if (animator->windowStyle != Animator::WindowStyle::None)
        out[child->Path()] = animator->GetBool("isOpened");
    CollectWindows(*child, out);
  }
}
}  // namespace

json DumpState(Scene& scene) {
  json state;
  if (auto* save = scene.FindObjectOfType<SaveScript>()) {
    json s = Fields(SaveScriptNumbers(*save));
    s["PlayerName"] = save->PlayerName;
    s["PlayerBio"] = save->PlayerBio;
    s["PlayerInstagram"] = save->PlayerInstagram;
    s["PlayerYoutube"] = save->PlayerYoutube;
    s["path"] = save->path;
    json paths = json::array();
    for (const auto& p : save->videoPaths) paths.push_back(p ? json(*p) : json(nullptr));
    s["videoPaths"] = paths;
    s["videos"] = static_cast<int>(save->videos.size());
    state["SaveScript"] = s;
    json videos = json::array();
    for (const Video* v : save->videos) videos.push_back(v ? VideoJson(*v) : json(nullptr));
    state["videos"] = videos;
  }
  if (auto* meter = scene.FindObjectOfType<eCPM>()) state["eCPM"] = Fields(ECpmNumbers(*meter));
  json panels = json::array();
  for (VideoObject* panel : scene.FindObjectsOfType<VideoObject>()) {
    json player = nullptr;
    if (const VideoPlayer* p = panel->videoPlayer)
      player = {{"url", p->url},
                {"on", p->enabled},
                {"prepared", p->IsPrepared()},
                {"playing", p->IsPlaying()},
                {"frame", p->FrameIndex()}};
    panels.push_back({{"VideoNum", panel->VideoNum},
                      {"y", panel->Object().transform.localPosition.y},
                      {"videoPlayer", player},
                      {"likePower", Number(panel->likePower)},
                      {"commentsPower", Number(panel->commentsPower)},
                      {"sharesPower", Number(panel->sharesPower)},
                      {"followersPower", Number(panel->followersPower)},
                      {"followersPerClick", Number(panel->followersPerClick)}});
  }
  state["VideoObject"] = panels;

  json prefs = json::object();
  for (const auto& [key, value] : scene.prefs.Entries()) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      prefs[key] = {{"type", "int"}, {"value", *i}};
    else if (const auto* f = std::get_if<float>(&value))
      prefs[key] = {{"type", "float"}, {"value", Number(*f)}};
    else
      prefs[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
  }
  state["prefs"] = prefs;

  json texts = json::object();
  CollectTexts(scene.Root(), texts);
  state["texts"] = texts;

  json windows = json::object();
  CollectWindows(scene.Root(), windows);
  state["windows"] = windows;

  json log = json::array();
  for (const auto& line : scene.log.Lines())
    log.push_back({{"level", Log::LevelName(line.level)}, {"text", line.text}});
  state["log"] = log;
  state["frame"] = scene.FrameCount();
  state["time"] = scene.Time();
  return state;
}

bool SetField(Scene& scene, const std::string& field, double value) {
  auto dot = field.find('.');
  if (dot == std::string::npos) return false;
  std::string component = field.substr(0, dot);
  std::string name = field.substr(dot + 1);
  std::map<std::string, Field> fields;
  if (component == "SaveScript") {
    if (auto* save = scene.FindObjectOfType<SaveScript>()) fields = SaveScriptNumbers(*save);
  } else if (component == "eCPM") {
    if (auto* meter = scene.FindObjectOfType<eCPM>()) fields = ECpmNumbers(*meter);
  }
  auto it = fields.find(name);
  return it != fields.end() && Assign(it->second, value);
}

}  // namespace plk
