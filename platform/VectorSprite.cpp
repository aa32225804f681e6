/*
 * Loads vector sprites from JSON and finds them by name. LoadFile reads the bytes and passes them
 * to LoadText, which parses them and sends each entry through ReadSprite, ReadShape and the small
 * value readers. A problem travels back up as text, and LoadText puts the source, sprite and shape
 * in front of it. Sprites enter the library after the whole file has passed, so a failed load
 * leaves it unchanged.
 */
#include "platform/VectorSprite.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace plk {

namespace {

// Keeps the file's order of sprites, which is the order icon sheets and pickers show them in.
using Json = nlohmann::ordered_json;

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Each reader returns an empty string on success, otherwise the problem in words.

std::string ReadNumbers(const Json& value, std::vector<float>& out) {
  out.clear();
  if (!value.is_array()) return "must be an array of numbers";
  for (const Json& item : value) {
    if (!item.is_number()) return "must be an array of numbers";
    const float f = static_cast<float>(item.get<double>());
    // Checked after narrowing: 1e39 is a fine double but becomes infinity as a float.
    if (!std::isfinite(f)) return "has a number out of range";
    out.push_back(f);
  }
  return {};
}

// An absent optional key leaves `out` at the value it had. Zero counts as an error, not as absent.
std::string ReadPositive(const Json& shape, const char* key, bool required, float& out) {
  const auto it = shape.find(key);
  if (it == shape.end()) return required ? std::string("needs a positive ") + key : std::string();
  if (!it->is_number() || !(it->get<double>() > 0) || !std::isfinite(static_cast<float>(it->get<double>()))) {
    return std::string(key) + " must be a positive number";
  }
  out = static_cast<float>(it->get<double>());
  return {};
}

// A missing color and "tint" both leave the shape as it was constructed; a hex colour is what
// clears `tinted`.
std::string ReadColor(const Json& shape, SpriteShape& out) {
  const auto it = shape.find("color");
  if (it == shape.end()) return {};
  const std::string problem = "color must be \"tint\", \"#RRGGBB\" or \"#RRGGBBAA\"";
  if (!it->is_string()) return problem;
  const std::string& text = it->get_ref<const std::string&>();
  if (text == "tint") return {};
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return problem + ", not " + Quoted(text);
  // Checking every digit first means std::stoul below cannot throw or stop early at a stray
  // character.
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return problem + ", not " + Quoted(text);
  }
  auto channel = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
  };
  out.tinted = false;
  // Offsets skip the '#': "#FF800040" gives 255, 128, 0 and alpha 64, while "#FF8000" gets alpha
  // 255.
  out.color = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : std::uint8_t{255}};
  return {};
}

// Pairs up x and y. An odd number at the end would be dropped, so callers check for an even count
// first.
std::vector<Vec2> ToPoints(const std::vector<float>& numbers) {
  std::vector<Vec2> points;
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1]});
  return points;
}

// Works in three steps: find the single kind key, refuse keys that do not belong to that kind,
// then read the kind's numbers and options. `out` may be partly filled when a problem is returned,
// so the caller must discard it.
std::string ReadShape(const Json& shape, SpriteShape& out) {
  if (!shape.is_object()) return "must be an object such as {\"circle\": [cx, cy, r]}";
  static constexpr const char* kKinds[] = {"circle", "ring", "rect", "polygon", "polyline", "line"};
  std::string kind;
  // Goes through all the kinds even after a match, to catch a shape that names two.
  for (const char* candidate : kKinds) {
    if (!shape.contains(candidate)) continue;
    if (!kind.empty()) return "has both " + Quoted(kind) + " and " + Quoted(candidate);
    kind = candidate;
  }
  // Options are tied to the kinds that use them, so a "width" on a circle is reported rather than
  // silently ignored.
  auto allowed = [&](const std::string& key) {
    if (key == kind || key == "color") return true;
    if (key == "width") return kind == "ring" || kind == "line" || kind == "polyline";
    if (key == "closed") return kind == "polyline";
    return key == "radius" && kind == "rect";
  };
  for (const auto& [key, value] : shape.items()) {
    if (allowed(key)) continue;
    // Without a known kind the stray key is probably a misspelt one: {"circel": [1, 2, 3]} is
    // reported as unknown kind "circel". A shape with nothing but a color gets past this loop to
    // the message below.
    if (kind.empty()) {
      return "unknown shape kind " + Quoted(key) +
             " (expected circle, ring, rect, polygon, polyline or line)";
    }
    return "unknown key " + Quoted(key) + " for a " + kind;
  }
  if (kind.empty()) return "has no shape kind (circle, ring, rect, polygon, polyline or line)";

  std::vector<float> numbers;
  if (std::string problem = ReadNumbers(shape.at(kind), numbers); !problem.empty())
    return kind + " " + problem;
  if (std::string problem = ReadColor(shape, out); !problem.empty()) return problem;

  if (kind == "circle" || kind == "ring") {
    if (numbers.size() != 3) return kind + " needs [cx, cy, r]";
    if (!(numbers[2] > 0)) return kind + " radius must be positive";
    out.kind = kind == "circle" ? SpriteShapeKind::kCircle : SpriteShapeKind::kRing;
    out.center = {numbers[0], numbers[1]};
    out.radius = numbers[2];
    // A ring has to state its line width; a circle has no further options.
    return kind == "ring" ? ReadPositive(shape, "width", true, out.width) : std::string();
  }
  if (kind == "rect") {
    if (numbers.size() != 4) return "rect needs [x, y, w, h]";
    if (!(numbers[2] > 0 && numbers[3] > 0)) return "rect width and height must be positive";
    out.kind = SpriteShapeKind::kRect;
    out.rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
    // Optional, and 0 is allowed here, which is why ReadPositive does not serve.
    if (const auto it = shape.find("radius"); it != shape.end()) {
      if (!it->is_number() || !(it->get<double>() >= 0) ||
          !std::isfinite(static_cast<float>(it->get<double>()))) {
        return "radius must be a number of at least 0";
      }
      out.radius = static_cast<float>(it->get<double>());
    }
    return {};
  }
  if (kind == "polygon") {
    // Six coordinates make three points, the fewest that enclose an area.
    if (numbers.size() < 6 || numbers.size() % 2 != 0) {
      return "polygon needs an even number of at least 6 coordinates";
    }
    out.kind = SpriteShapeKind::kPolygon;
    out.points = ToPoints(numbers);
    return {};
  }
  // A line is stored as a polyline of two points and shares the rest of this path. Its four
  // numbers always pass the next check, so that message can name the polyline alone.
  if (kind == "line" && numbers.size() != 4) return "line needs [x1, y1, x2, y2]";
  if (numbers.size() < 4 || numbers.size() % 2 != 0) {
    return "polyline needs an even number of at least 4 coordinates";
  }
  out.kind = SpriteShapeKind::kPolyline;
  out.points = ToPoints(numbers);
  // Found on polylines alone, as the key check above has refused it on a line.
  if (const auto it = shape.find("closed"); it != shape.end()) {
    if (!it->is_boolean()) return "closed must be true or false";
    out.closed = it->get<bool>();
  }
  // Lines and polylines share the ring's rule: no default width, it must be given.
  return ReadPositive(shape, "width", true, out.width);
}

// `where` is filled in when a shape is at fault and stays empty when the problem lies in the
// sprite itself. Shapes are counted from 0 in it.
std::string ReadSprite(const Json& sprite, VectorSprite& out, std::string& where) {
  if (!sprite.is_object()) return "must be an object with viewBox and shapes";
  const auto box = sprite.find("viewBox");
  if (box == sprite.end()) return "missing viewBox";
  std::vector<float> size;
  // The reader's own wording is dropped in favour of one message that covers a wrong type, count
  // or sign.
  if (!ReadNumbers(*box, size).empty() || size.size() != 2 || !(size[0] > 0 && size[1] > 0)) {
    return "viewBox must be [width, height] with both positive";
  }
  out.viewBox = {size[0], size[1]};
  const auto shapes = sprite.find("shapes");
  if (shapes == sprite.end() || !shapes->is_array() || shapes->empty())
    return "needs a non-empty shapes array";
  for (const auto& [key, value] : sprite.items()) {
    if (key != "viewBox" && key != "shapes") return "unknown key " + Quoted(key);
  }
  // Shapes are appended in file order, and the first bad one ends the reading of the sprite.
  for (std::size_t i = 0; i < shapes->size(); ++i) {
    SpriteShape shape;
    if (std::string problem = ReadShape((*shapes)[i], shape); !problem.empty()) {
      where = " shape " + std::to_string(i);
      return problem;
    }
    out.shapes.push_back(std::move(shape));
  }
  return {};
}

}  // namespace

bool SpriteLibrary::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream text;
  // An empty file gives empty text here, which LoadText then reports as invalid JSON.
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  return LoadText(text.str(), path, error);
}

// Parses and checks everything before touching the library. `sourceName` serves only to begin the
// error messages.
bool SpriteLibrary::LoadText(std::string_view text, const std::string& sourceName, std::string& error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " prefix; the rest says where and what.
    std::string what = e.what();
    if (const auto end = what.find("] "); what.starts_with("[json.") && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    error = sourceName + ": not valid JSON: " + what;
    return false;
  }
  const auto sprites = root.is_object() ? root.find("sprites") : root.end();
  // The order of the tests matters: `sprites` may be dereferenced only once it is known not to be
  // the end iterator.
  if (!root.is_object() || sprites == root.end() || !sprites->is_object()) {
    error = sourceName + ": needs a top-level \"sprites\" object";
    return false;
  }

  // Holds the finished sprites in file order until the last one has passed.
  std::vector<std::pair<std::string, VectorSprite>> loaded;
  for (const auto& [name, value] : sprites->items()) {
    VectorSprite sprite;
    std::string where;
    if (std::string problem = ReadSprite(value, sprite, where); !problem.empty()) {
      error = sourceName + ": sprite " + Quoted(name) + where + ": " + problem;
      return false;
    }
    if (name.empty()) {
      error = sourceName + ": a sprite has an empty name";
      return false;
    }
    loaded.emplace_back(name, std::move(sprite));
  }
  for (auto& [name, sprite] : loaded) {
    // A name already known keeps its place in the order and gets the new picture: a library with a
    // and b that loads b and c lists a, b, c. The test must come before the assignment, which
    // creates the entry.
    if (!_sprites.contains(name)) _names.push_back(name);
    _sprites[name] = std::move(sprite);
  }
  return true;
}

// Gives null for an unknown name. The pointer refers to the library's own entry, so it must not
// outlive the library.
const VectorSprite* SpriteLibrary::Find(std::string_view name) const {
  const auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : &it->second;
}

}  // namespace plk
