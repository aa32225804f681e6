/*
 * Chooses where the window opens and keeps one place per display in a JSON file. Load fills the
 * map of places and the key of the display used last, Choose picks from them or falls back to Fit,
 * and Remember followed by Save records the place for the next run. Choose and Save work on
 * whatever Load and Remember left in memory, so Load has to run first for old places to count and
 * to survive the next Save.
 */
#include "platform/render/WindowPlacement.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"

namespace plk {

namespace {
constexpr std::size_t kLargestFile = 64 * 1024;
}  // namespace

// With a usable area of 1920x1080 at 0,0 and a 1080x1920 canvas the room is 1904x1032, the width
// becomes 1032 * 1080 / 1920 = 580, and the window lands at 670,40. The room is held to at least 1
// so a tiny area gives no negative size.
WindowPlacement::Rect WindowPlacement::Fit(const Rect& usable, int logicalWidth, int logicalHeight) {
  int roomW = std::max(1, usable.w - 2 * kSideRoom);
  int roomH = std::max(1, usable.h - kTitleRoom - kBottomRoom);
  // Height first (a portrait canvas), then narrower if the area is narrow.
  long h = roomH;
  long w = h * logicalWidth / logicalHeight;
  if (w > roomW) {
    w = roomW;
    h = w * logicalHeight / logicalWidth;
  }
  Rect r;
  r.w = static_cast<int>(w);
  r.h = static_cast<int>(h);
  r.x = usable.x + (usable.w - r.w) / 2;
  r.y = usable.y + kTitleRoom + (roomH - r.h) / 2;
  return r;
}

void WindowPlacement::Load(const std::string& path, Log& log) {
  _places.clear();
  _last.clear();
  std::string text;
  std::string error;
  files::ReadStatus status = files::ReadExisting(path, text, error, kLargestFile);
  if (status == files::ReadStatus::Missing) return;
  if (status != files::ReadStatus::Ok) {
    log.Info("The window's remembered place is ignored: " + error);
    return;
  }
  try {
    nlohmann::json doc = nlohmann::json::parse(text);
    // Filled aside and moved into _places only once the whole file has been read, so an entry with
    // a missing or mistyped field leaves no half-read places behind.
    std::map<std::string, Place> places;
    for (const auto& [key, entry] : doc.at("displays").items()) {
      Place p;
      p.rect = {entry.at("x").get<int>(), entry.at("y").get<int>(), entry.at("width").get<int>(),
                entry.at("height").get<int>()};
      p.fullscreen = entry.at("fullscreen").get<bool>();
      places[key] = p;
    }
    _last = doc.at("last").get<std::string>();
    _places = std::move(places);
  } catch (const nlohmann::json::exception&) {
    _last.clear();
    log.Info("The window's remembered place is ignored: " + path + " is damaged");
  }
}

bool WindowPlacement::Save(const std::string& path, std::string& error) const {
  nlohmann::json doc;
  doc["last"] = _last;
  doc["displays"] = nlohmann::json::object();
  for (const auto& [key, p] : _places)
    doc["displays"][key] = {{"x", p.rect.x},
                            {"y", p.rect.y},
                            {"width", p.rect.w},
                            {"height", p.rect.h},
                            {"fullscreen", p.fullscreen}};
  return files::WriteAtomic(path, doc.dump(2) + "\n", error);
}

WindowPlacement::Place WindowPlacement::Choose(const std::vector<Display>& displays, int logicalWidth,
                                               int logicalHeight, int& displayIndex) const {
  displayIndex = 0;
  // With no display known, a quarter of the canvas at the origin: 1080x1920 gives 270x480.
  if (displays.empty()) return {{0, 0, logicalWidth / 4, logicalHeight / 4}, false};
  // The display used last, if it is still there, then the first display, each with its own place.
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < displays.size(); ++i)
    if (displays[i].key == _last) candidates.push_back(i);
  // The first display may now be listed twice; the second look fails the same way and changes
  // nothing.
  candidates.push_back(0);
  for (std::size_t i : candidates) {
    auto found = _places.find(displays[i].key);
    if (found == _places.end()) continue;
    const Place& p = found->second;
    // A place that no longer lies on its display (the desktop's layout changed) is ignored.
    if (p.rect.w >= kSmallest && p.rect.h >= kSmallest && displays[i].bounds.Contains(p.rect)) {
      displayIndex = static_cast<int>(i);
      return p;
    }
  }
  return {Fit(displays[0].usable, logicalWidth, logicalHeight), false};
}

void WindowPlacement::Remember(const std::string& displayKey, const Place& place) {
  _places[displayKey] = place;
  _last = displayKey;
}

}  // namespace plk
