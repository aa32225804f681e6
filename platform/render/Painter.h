#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "platform/base/Math.h"

namespace plk {

// Immediate-mode drawing of the scene's plain shapes (panels, buttons, bars, dots) on an SDL_Renderer.
// What covers many pixels comes from textures made once and kept while they are drawn: rectangles are
// plain fills on whole pixels, rounded rectangles fills with anti-aliased corners cut from a cached disc,
// gradients cached bands. Strokes and circles become triangles for SDL_RenderGeometry, with a 1 px alpha
// ramp on their edges so curves look smooth without multisampling (the software renderer fills such
// triangles at about 15 ns a pixel, so nothing large is drawn that way). Coordinates are renderer
// pixels, y down. Strokes are centred on the outline they follow. Pictures are SVG files drawn from
// textures (SpriteCache), not through here.
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void FillRect(RectF rect, Color color);
  void FillRoundedRect(RectF rect, float radius, Color color);
  void StrokeRoundedRect(RectF rect, float radius, float width, Color color);
  void FillCircle(Vec2 center, float radius, Color color);
  // A convex polygon, its points in order, without anti-aliased edges (a pattern's pieces).
  void FillPolygon(std::span<const Vec2> points, Color color);
  void VerticalGradient(RectF rect, Color top, Color bottom);
  // Whole pixels that something opaque drawn later in the frame covers: fills and pixel-for-pixel copies
  // leave them out until the hole is cleared (nullptr).
  void SetHole(const SDL_Rect* hole);
  // Copies the whole texture pixel for pixel to `to` (its size), leaving out the hole.
  void CopyPixels(SDL_Texture* texture, const SDL_Rect& to);
  // Ends a frame: textures not used for a few seconds are given back.
  void EndFrame();
  // Textures made since start (for tests of the cache).
  int TexturesMade() const { return _texturesMade; }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    std::int64_t lastUsed = 0;
  };
  // A white disc of the radius, anti-aliased, whose quarters are the corners of rounded rectangles.
  SDL_Texture* Disc(int radius);
  // A band of the size whose rows run from top to bottom (colours unpremultiplied, as the triangles
  // interpolate them).
  SDL_Texture* Band(int width, int height, Color top, Color bottom);
  // A rounded rectangle, filled (width 0) or its outline, anti-aliased, in its colour (a tinted texture
  // takes SDL's slow blending path), in a texture whose top-left pixel is at the given whole pixel.
  SDL_Texture* Shape(RectF rect, float radius, float width, Color color, int left, int top, int columns,
                     int rows);
  // Draws Shape's texture of the rectangle, reaching `reach` pixels beyond it.
  void DrawShape(RectF rect, float radius, float width, float reach, Color color);
  // Files `surface` (when made) under `key` as a texture drawn pixel for pixel, and marks it used.
  template <typename Key>
  SDL_Texture* Keep(std::map<Key, Cached>& cache, const Key& key, SDL_Surface* surface);
  void Fill(int x0, int y0, int x1, int y1, Color color);
  int AddVertex(Vec2 p, Color color);
  void AddTriangle(int a, int b, int c);
  // Quad between two rings of count vertices each starting at first and second; closed wraps around.
  void AddBand(int first, int second, int count, bool closed);
  void AddRing(std::span<const Vec2> ring, Color color);
  void BuildCircle(Vec2 center, float radius, int segments);
  void BuildRoundedRect(RectF rect, float radius, int cornerSegments);

  void AppendRoundedRect(RectF rect, float radius, Color color);
  void AppendRoundedRectStroke(RectF rect, float radius, float width, Color color);
  void AppendCircle(Vec2 center, float radius, Color color);
  void Flush();

  SDL_Renderer* _renderer;
  bool _software = false;
  bool _holed = false;
  SDL_Rect _hole{};
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  std::vector<Vec2> _ring;
  std::vector<int> _separated;
  // Discs by radius, bands by size and colours.
  std::map<std::tuple<int, int, std::uint32_t, std::uint32_t>, Cached> _discs;
  std::map<std::tuple<int, int, std::uint32_t, std::uint32_t>, Cached> _bands;
  // Shapes by their size, radius, stroke width and colour, and where they fall within a pixel (in
  // sixteenths).
  std::map<std::array<int, 7>, Cached> _shapes;
  std::int64_t _frame = 0;
  int _texturesMade = 0;
};

}  // namespace plk
