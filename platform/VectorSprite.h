#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace plk {

enum class SpriteShapeKind { kCircle, kRing, kRect, kPolygon, kPolyline };

// One shape of a sprite, in view-box units. A "line" in the file is a two-point polyline.
struct SpriteShape {
  SpriteShapeKind kind = SpriteShapeKind::kCircle;
  Vec2 center;               // circle, ring
  float radius = 0;          // circle and ring radius, rect corner radius
  RectF rect;                // rect
  std::vector<Vec2> points;  // polygon, polyline
  float width = 0;           // ring, polyline stroke width
  bool closed = false;       // polyline
  bool tinted = true;        // colour is multiplied by the tint given at draw time
  Color color;               // white when tinted
};

// An icon made of vector shapes drawn in order over a view box of viewBox.x by viewBox.y units.
struct VectorSprite {
  Vec2 viewBox;
  std::vector<SpriteShape> shapes;
};

// Named vector sprites loaded from JSON files of the form
// {"sprites": {"name": {"viewBox": [w, h], "shapes": [{"circle": [cx, cy, r]}, ...]}}}.
class SpriteLibrary {
 public:
  // Adds the file's sprites (replacing ones with the same name). On any problem returns false with a message
  // naming the file, the sprite, the shape (counted from 0) and what is wrong, and leaves the library as
  // it was.
  bool LoadFile(const std::string& path, std::string& error);
  // As LoadFile, for JSON already in memory; sourceName starts the error messages.
  bool LoadText(std::string_view text, const std::string& sourceName, std::string& error);

  const VectorSprite* Find(std::string_view name) const;
  // Sprite names in the order they were first loaded.
  const std::vector<std::string>& Names() const { return _names; }

 private:
  std::map<std::string, VectorSprite, std::less<>> _sprites;
  std::vector<std::string> _names;
};

}  // namespace plk
