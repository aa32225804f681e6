#pragma once

#include <span>
#include <vector>

#include <SDL.h>

#include "platform/Math.h"

namespace plk {

// Immediate-mode drawing of the scene's plain shapes (panels, buttons, bars, dots) on an SDL_Renderer:
// every shape becomes triangles for SDL_RenderGeometry, with a 1 px alpha ramp on its edges so curves look
// smooth without multisampling. Coordinates are renderer pixels, y down. Strokes are centred on the
// outline they follow. Pictures are SVG files drawn from textures (SpriteCache), not through here.
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);

  void FillRect(RectF rect, Color color);
  void FillRoundedRect(RectF rect, float radius, Color color);
  void StrokeRoundedRect(RectF rect, float radius, float width, Color color);
  void FillCircle(Vec2 center, float radius, Color color);
  void VerticalGradient(RectF rect, Color top, Color bottom);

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
  void Flush();

  SDL_Renderer* _renderer;
  bool _software = false;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  std::vector<Vec2> _ring;
  std::vector<int> _separated;
};

}  // namespace plk
