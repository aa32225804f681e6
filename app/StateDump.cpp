/*
 * Builds one JSON object from a running scene and writes single numbers back into it. Both
 * directions use the same maps from a name to a typed pointer into the live component, so the
 * numeric fields of SaveScript and eCPM are read and set through one list. DumpState fills its
 * sections with stored text as it is and passes the whole result through Clean at the end.
 * SetField splits its argument at the first dot, chooses the preferences or one of the maps, and
 * leaves the range check of a component's field to Assign. The maps are built anew for each call.
 */
#include "app/StateDump.h"

#include <cmath>
#include <functional>
#include <map>
#include <variant>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/eCPM.h"
#include "platform/base/Utf8.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/media/VideoPlayer.h"

namespace plk {

namespace {
using nlohmann::json;
using Field = std::variant<float*, std::int32_t*, bool*>;

// The numeric fields that scripts may set and the dump shows, by name: every saved number (from the
// one table of saved fields) and the unsaved ones below.
std::map<std::string, Field> SaveScriptNumbers(SaveScript& s) {
  std::map<std::string, Field> fields = {{"changeProgress", &s.changeProgress},
                                         {"multiplier", &s.multiplier},
                                         {"eCPM", &s.eCPM},
                                         {"timeToNextAutoSave", &s.timeToNextAutoSave}};
  for (const SavedField& f : SavedFields()) {
    // emplace keeps an entry that is already there, so a saved field named like one of the four
    // above would not replace its pointer. Text members match neither test; DumpState adds them
    // itself.
    if (auto* number = std::get_if<float SaveScript::*>(&f.member)) fields.emplace(f.key, &(s.**number));
    if (auto* integer = std::get_if<std::int32_t SaveScript::*>(&f.member))
      fields.emplace(f.key, &(s.**integer));
  }
  return fields;
}

// A stored text may hold any bytes; the dump is JSON, so every byte that is not part of well-formed
// UTF-8 becomes U+FFFD.
std::string ValidUtf8(const std::string& text) {
  if (Utf8Valid(text)) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte only claims a length; 0 marks a byte that cannot start a character, such as a
    // stray continuation byte.
    std::size_t length = c < 0x80             ? 1
                         : (c & 0xE0) == 0xC0 ? 2
                         : (c & 0xF0) == 0xE0 ? 3
                         : (c & 0xF8) == 0xF0 ? 4
                                              : 0;
    // The bounds test covers a character cut off at the end: in a text ending in E2 82 the lead
    // claims three bytes, so both bytes are replaced, one after the other.
    if (length > 0 && i + length <= text.size() && Utf8Valid(std::string_view(text).substr(i, length))) {
      out.append(text, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Going on by one byte, not by the claimed length, keeps what follows a broken lead: C3 41
      // gives U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

// Every string of the dump, keys included, made valid UTF-8.
json Clean(const json& value) {
  // The JSON library throws by default when it serialises a string that is not valid UTF-8, so one
  // bad byte would cost the whole dump.
  if (value.is_string()) return ValidUtf8(value.get<std::string>());
  if (value.is_array()) {
    json out = json::array();
    for (const json& item : value) out.push_back(Clean(item));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    // Keys that differ only in bad bytes can become equal, and then the later one replaces the
    // earlier: FE and FF both turn into U+FFFD.
    for (const auto& [key, item] : value.items()) out[ValidUtf8(key)] = Clean(item);
    return out;
  }
  return value;
}

std::map<std::string, Field> ECpmNumbers(eCPM& e) {
  return {{"toNext", &e.toNext}, {"clicks", &e.clicks}, {"timer", &e.timer}, {"isCounting", &e.isCounting}};
}

// JSON has no NaN or infinity; such values are shown as strings rather than lost.
json Number(float v) {
  // Widening is exact, so a float set to 0.1 shows as about 0.10000000149.
  if (std::isfinite(v)) return static_cast<double>(v);
  return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
}

json Fields(const std::map<std::string, Field>& fields) {
  json out = json::object();
  for (const auto& [name, field] : fields)
    std::visit(
        [&](auto* p) {
          // Floats need Number for their non-finite values; integers and bools keep their own JSON
          // type.
          if constexpr (std::is_same_v<decltype(p), float*>)
            out[name] = Number(*p);
          else
            out[name] = *p;
        },
        field);
  return out;
}

// Writes through the field's pointer, converted to its type; on false the field is unchanged. For
// a bool, everything but 0 counts as true.
bool Assign(const Field& field, double value) {
  return std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          *p = value != 0;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          // NaN passes both range comparisons and is stopped by the last one, as it equals
          // nothing. So 3.0 is stored, while 2.5 and 3000000000 are refused.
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
    // Skipping a destroyed object skips its whole subtree too.
    if (child->IsDestroyed()) continue;
    if (auto* text = child->GetComponent<Text>()) {
      std::string key = child->Path();
      // Siblings may share a path, so repeats are numbered from 2: three labels at "List/Row"
      // become "List/Row", "List/Row#2" and "List/Row#3", in child order.
      for (int n = 2; out.contains(key); ++n) key = child->Path() + "#" + std::to_string(n);
      out[key] = text->text;
    }
    CollectTexts(*child, out);
  }
}

// Every window, hidden ones included, by its object path: whether it is asked to be open (by its own
// parameter, a bool or a float).
void CollectWindows(const GameObject& object, json& out) {
  for (const auto& child : object.Children()) {
    if (child->IsDestroyed()) continue;
    // Paths are not numbered here: of two window animators with the same path, the later one's
    // value stays.
    for (const Animator* animator : child->GetComponents<Animator>())
      if (animator->windowStyle != Animator::WindowStyle::None) out[child->Path()] = animator->WindowOpen();
    CollectWindows(*child, out);
  }
}
}  // namespace

json DumpState(Scene& scene) {
  json state;
  // Without a SaveScript the keys "SaveScript" and "videos" are absent, not null, and "eCPM"
  // likewise without its component; "VideoObject" is an array even when no panel exists.
  if (auto* save = scene.FindObjectOfType<SaveScript>()) {
    json s = Fields(SaveScriptNumbers(*save));
    for (const SavedField& f : SavedFields())
      if (auto* text = std::get_if<std::string SaveScript::*>(&f.member)) s[f.key] = save->**text;
    s["path"] = save->path;
    json paths = json::array();
    // An empty entry stays as null, so positions in the array match those in the save.
    for (const auto& p : save->videoPaths) paths.push_back(p ? json(*p) : json(nullptr));
    s["videoPaths"] = paths;
    // Just the count; the records themselves go under the top-level "videos".
    s["videos"] = static_cast<int>(save->videos.size());
    state["SaveScript"] = s;
    json videos = json::array();
    for (const Video* v : save->videos) videos.push_back(v ? VideoJson(*v) : json(nullptr));
    state["videos"] = videos;
  }
  if (auto* meter = scene.FindObjectOfType<eCPM>()) state["eCPM"] = Fields(ECpmNumbers(*meter));
  json panels = json::array();
  for (VideoObject* panel : scene.FindObjectsOfType<VideoObject>()) {
    // Stays null for a panel that has no player.
    json player = nullptr;
    if (const VideoPlayer* p = panel->videoPlayer)
      player = {{"url", p->url},
                {"on", static_cast<bool>(p->enabled)},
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
    // The type is written beside the value because Number turns a float NaN into the text "NaN",
    // which would otherwise look like a stored string.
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
  // The rows the comments window's list shows now (every video's rows share it).
  state["commentRowsShown"] = static_cast<int>(scene.FindGameObjectsWithTag(tags::kComment).size());

  json log = json::array();
  for (const auto& line : scene.log.Lines())
    log.push_back({{"level", Log::LevelName(line.level)}, {"text", line.text}});
  state["log"] = log;
  state["frame"] = scene.FrameCount();
  state["time"] = scene.Time();
  // Must come last, since descriptions, labels, preferences and log lines were inserted unchecked.
  return Clean(state);
}

bool SetField(Scene& scene, const std::string& field, double value) {
  // Only the first dot splits: "prefs.a.b" sets the preference "a.b".
  auto dot = field.find('.');
  if (dot == std::string::npos) return false;
  std::string component = field.substr(0, dot);
  std::string name = field.substr(dot + 1);
  // A whole-number preference, such as the language a following `reload` starts in.
  if (component == "prefs") {
    // NaN fails the whole-number test and infinity the size test. The limit is symmetric, so
    // -2147483648 is refused here, though Assign takes it.
    if (name.empty() || value != std::floor(value) || std::abs(value) > 2147483647.0) return false;
    scene.prefs.SetInt(name, static_cast<std::int32_t>(value));
    return true;
  }
  // Stays empty for an unknown component or one the scene lacks, so the lookup below fails and the
  // result is false.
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
