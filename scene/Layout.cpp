/*
 * Turns a folder of JSON layout files into looks keyed by file name and object path, and tracks
 * which of them are asked for. Load parses each file and hands its root to ReadEntry, which
 * descends through nested objects and leaves the single values to ReadKey; a fault travels back up
 * as a string, empty meaning good, and ends the load. Find records its hits in _asked and its
 * first miss in _missing, and Fault holds those records against the loaded entries. Fault is
 * therefore meaningful only once the builders have run since ForgetAsked.
 */
#include "scene/Layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/base/FileSystem.h"

namespace plk {

namespace {
using nlohmann::json;

// The anchors and pivots by name.
constexpr std::array<std::pair<std::string_view, Vec2>, 9> kPoints{{{"center", {0.5f, 0.5f}},
                                                                    {"top", {0.5f, 1}},
                                                                    {"bottom", {0.5f, 0}},
                                                                    {"left", {0, 0.5f}},
                                                                    {"right", {1, 0.5f}},
                                                                    {"topLeft", {0, 1}},
                                                                    {"topRight", {1, 1}},
                                                                    {"bottomLeft", {0, 0}},
                                                                    {"bottomRight", {1, 0}}}};

// The type test has to come first, since get<double>() throws on a value that is not a number.
bool Finite(const json& value) {
  return value.is_number() && std::isfinite(value.get<double>());
}

// Writes `out` only when both parts are good, so a failed read leaves the old value in place.
bool ReadPair(const json& value, Vec2& out) {
  if (!value.is_array() || value.size() != 2 || !Finite(value[0]) || !Finite(value[1])) return false;
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

// Reads one key of an entry into `look`; "" when it is good, else the fault.
std::string ReadKey(const std::string& key, const json& value,
                    const std::map<std::string, Color, std::less<>>& colours, Look& look) {
  // Both bounds are inclusive. The message prints them as whole numbers, so a fractional bound
  // would be misquoted. The bit in `given` is set only after the value is accepted.
  auto number = [&](float& out, float lowest, float highest, Look::Key bit) -> std::string {
    if (!Finite(value) || value.get<double>() < lowest || value.get<double>() > highest)
      return "\"" + key + "\" must be a number from " + std::to_string(static_cast<int>(lowest)) + " to " +
             std::to_string(static_cast<int>(highest));
    out = value.get<float>();
    look.given |= bit;
    return "";
  };
  if (key == "position") {
    if (!ReadPair(value, look.position)) return "\"position\" must be [x, y]";
    look.given |= Look::kPosition;
  } else if (key == "size") {
    // One number for a square.
    if (Finite(value) && value.get<double>() >= 0) {
      // 48 gives {48, 48}. A lone negative number fails this branch, then fails ReadPair because
      // it is no array, and so ends in the error below.
      look.size = {value.get<float>(), value.get<float>()};
    } else if (!ReadPair(value, look.size) || look.size.x < 0 || look.size.y < 0) {
      return "\"size\" must be [width, height] or one number, none below 0";
    }
    look.given |= Look::kSize;
  } else if (key == "pivot" || key == "anchor") {
    Vec2& point = key == "pivot" ? look.pivot : look.anchor;
    // A name wins over a pair: "topLeft" gives {0, 1}, y counting upwards. A value that is no
    // string matches nothing here, and a misspelt name is turned down by ReadPair for not being an
    // array.
    auto named = std::find_if(kPoints.begin(), kPoints.end(), [&](const auto& p) {
      return value.is_string() && p.first == value.get<std::string>();
    });
    if (named != kPoints.end())
      point = named->second;
    else if (!ReadPair(value, point))
      return "\"" + key +
             "\" must be [x, y] or one of center, top, bottom, left, right, topLeft, topRight, " +
             "bottomLeft, bottomRight";
    look.given |= key == "pivot" ? Look::kPivot : Look::kAnchor;
  } else if (key == "fontSize") {
    return number(look.fontSize, 1, 1000, Look::kFontSize);
  } else if (key == "radius") {
    return number(look.radius, 0, 10000, Look::kRadius);
  } else if (key == "outline") {
    return number(look.outline, 0, 1000, Look::kOutline);
  } else if (key == "gap") {
    return number(look.gap, 0, 10000, Look::kGap);
  } else if (key == "textGrowth") {
    return number(look.textGrowth, 1, 3, Look::kTextGrowth);
  } else if (key == "alpha") {
    return number(look.alpha, 0, 1, Look::kAlpha);
  } else if (key == "colour") {
    if (!value.is_string() || !colours.count(value.get<std::string>()))
      return "\"colour\" must name a colour of theme.json";
    look.colour = value.get<std::string>();
    look.given |= Look::kColour;
  } else {
    // An unknown key is a fault rather than skipped, so a misspelling cannot quietly leave a
    // default in force.
    return "unknown key \"" + key + "\"";
  }
  return "";
}

// Reads the entry `object` at `path` and the entries under it into `file`; "" or the fault, which names
// the entry.
std::string ReadEntry(const std::string& path, const json& object,
                      const std::map<std::string, Color, std::less<>>& colours, Layout::File& file) {
  Shaped<Look> look;
  const json* tall = nullptr;
  // Children wait here until this entry's own keys are read. The pointers lead into the parsed
  // document, which Load keeps alive through the whole recursion.
  std::vector<std::pair<std::string, const json*>> children;
  for (const auto& [key, value] : object.items()) {
    if (key == "tall") {
      if (!value.is_object()) return "\"" + path + "\": \"tall\" must be an object of keys";
      tall = &value;
    } else if (value.is_object()) {
      // The slash separates the steps of a path, so a name containing one could be mistaken for a
      // nested entry.
      if (key.empty() || key.find('/') != std::string::npos)
        return "\"" + path + "\": \"" + key + "\" is not an object's name";
      children.emplace_back(key, &value);
    } else if (std::string why = ReadKey(key, value, colours, look.normal); !why.empty()) {
      return "\"" + path + "\": " + why;
    }
  }
  // Copied only after every ordinary key is read, so "tall" may stand anywhere in the entry. With
  // size 100, gap 8 and a tall gap of 12, the tall look has size 100 and gap 12. The `given` bits
  // are copied too, so inherited keys count as given.
  look.tall = look.normal;
  if (tall)
    for (const auto& [key, value] : tall->items())
      if (std::string why = ReadKey(key, value, colours, look.tall); !why.empty())
        return "\"" + path + "\" (tall): " + why;
  // The keys at the top of a file are the look of the screen's top object itself.
  if (!path.empty() || look.normal.given != 0 || look.tall.given != 0)
    file.entries.emplace(path, std::move(look));
  // "Title" under "Sheet" becomes "Sheet/Title", while a name at the top of the file gets no
  // leading slash.
  for (const auto& [name, child] : children)
    if (std::string why = ReadEntry(path.empty() ? name : path + "/" + name, *child, colours, file);
        !why.empty())
      return why;
  return "";
}
}  // namespace

// Adds to whatever is already held: nothing is cleared, and emplace keeps the earlier file of the
// same name. A failure leaves the files read before it in place, so a Layout whose Load returned
// false is only partly filled.
bool Layout::Load(const std::string& folder, const std::map<std::string, Color, std::less<>>& colours,
                  std::string& error) {
  namespace fs = std::filesystem;
  _folder = folder;
  std::vector<fs::path> paths;
  std::error_code ec;
  // With `ec` passed in, a folder that cannot be opened or read further ends the loop instead of
  // throwing, and is reported after it.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".json") paths.push_back(it->path());
  if (ec) {
    error = folder + ": cannot read the folder of layouts (" + ec.message() + ")";
    return false;
  }
  // Directory order is unspecified; sorting makes the same file's fault come up first on each run.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    File file{p.string(), {}};
    auto bytes = files::Read(file.path, error);
    if (!bytes) return false;
    // The false turns off exceptions: bad JSON comes back as a discarded value, caught below.
    json doc = json::parse(*bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      error = file.path + ": not a JSON object";
      return false;
    }
    if (std::string why = ReadEntry("", doc, colours, file); !why.empty()) {
      error = file.path + ": " + why;
      return false;
    }
    // Keyed by the name without extension, so "Home.json" is found as "Home".
    _files.emplace(p.stem().string(), std::move(file));
  }
  return true;
}

const Shaped<Look>* Layout::Find(std::string_view file, std::string_view path) const {
  auto f = _files.find(file);
  if (f != _files.end())
    if (auto e = f->second.entries.find(path); e != f->second.entries.end()) {
      // The address identifies the entry, which works because a std::map does not move its
      // elements. The set must be cleared before the entries go away.
      _asked.insert(&e->second);
      return &e->second;
    }
  // Only the first miss is kept. The text tells a missing entry from a missing file, for which the
  // expected path is put together.
  if (_missing.empty()) {
    _missing = f != _files.end() ? f->second.path + ": no entry \"" + std::string(path) + "\""
                                 : files::Join(_folder, std::string(file) + ".json") +
                                       ": missing (asked for \"" + std::string(path) + "\")";
  }
  return nullptr;
}

// A missing entry outranks an unused one. Unused entries are searched in the sorted order of file
// name and path, so the answer is repeatable.
std::string Layout::Fault() const {
  if (!_missing.empty()) return _missing;
  for (const auto& [name, file] : _files)
    for (const auto& [path, look] : file.entries) {
      // An entry that only holds others is used through them.
      if (look.normal.given == 0 && look.tall.given == 0) continue;
      if (!_asked.count(&look)) return file.path + ": \"" + path + "\" is not an object of the screen";
    }
  return "";
}

void Layout::ForgetAsked() const {
  _asked.clear();
  _missing.clear();
}

}  // namespace plk
