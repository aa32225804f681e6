#pragma once

#include <span>
#include <vector>

#include <SDL.h>

#include "platform/Math.h"

namespace plk {

struct VectorSprite;

// Immediate-mode vector drawing on an SDL_Renderer: every shape becomes triangles for SDL_RenderGeometry,
// with a 1 px alpha ramp on its edges so curves look smooth without multisampling. Coordinates are
// renderer pixels, y down. Strokes are centred on the outline they follow.
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);

  void FillRect(RectF rect, Color color);
  void FillRoundedRect(RectF rect, float radius, Color color);
  void StrokeRoundedRect(RectF rect, float radius, float width, Color color);
  void FillCircle(Vec2 center, float radius, Color color);
  void StrokeCircle(Vec2 center, float radius, float width, Color color);
  // Simple polygon (no self-intersections), convex or concave, either winding.
  void FillPolygon(std::span<const Vec2> points, Color color);
  // Round caps.
  void Line(Vec2 a, Vec2 b, float width, Color color);
  // Round caps on open ends, round joins.
  void Polyline(std::span<const Vec2> points, float width, Color color, bool closed);
  void VerticalGradient(RectF rect, Color top, Color bottom);
  // Fits the sprite's view box into dst keeping its aspect ratio, centred. Tinted shapes are multiplied
  // by tint; fixed-colour shapes keep their colour and take only the tint's alpha. alpha fades it all,
  // shape by shape, so where shapes overlap a faded sprite shows the lower one through the upper.
  void DrawSprite(const VectorSprite& sprite, RectF dst, Color tint, float alpha = 1);

 private:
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
  void AppendCircleStroke(Vec2 center, float radius, float width, Color color);
  void AppendPolygon(std::span<const Vec2> points, Color color);
  void AppendPolyline(std::span<const Vec2> points, float width, Color color, bool closed);
  void AppendArc(Vec2 pivot, Vec2 from, float angle, float core, float outer, Color color);
  void Flush();

  SDL_Renderer* _renderer;
  bool _software = false;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  std::vector<Vec2> _ring;
  std::vector<Vec2> _points;
  std::vector<int> _remaining;
  std::vector<Vec2> _spritePoints;
  std::vector<int> _separated;
};

}  // namespace plk
