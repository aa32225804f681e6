/*
 * Each public call appends one shape's vertices and triangle indices to two shared lists, then
 * Flush hands them to SDL and empties both. Filled shapes are a fan around a hub plus a fading
 * band, strokes are bands between four outlines, and a gradient is one plain quad. The outlines
 * pass through the scratch list _ring, which the next Build call overwrites, so AddRing has to
 * copy each one out first.
 */
#include "platform/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plk {

namespace {

// Half of the alpha ramp on every edge: coverage goes from full to none over one pixel.
constexpr float kFeather = 0.5f;
// Largest gap in pixels between a true arc and the chord that approximates it.
constexpr float kArcTolerance = 0.2f;
constexpr float kPi = std::numbers::pi_v<float>;

// The shape methods test their input with these before adding anything: a NaN would otherwise
// reach the float-to-int cast in ArcSegments, where it is undefined behaviour.
bool Finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}
bool Finite(RectF r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}
// Keeps red, green and blue so that only alpha changes across a ramp; fading to transparent black
// would darken the edge.
Color Clear(Color c) {
  return {c.r, c.g, c.b, 0};
}

int ArcSegments(float radius, float angle) {
  const float step = radius > kArcTolerance ? 2 * std::acos(1 - kArcTolerance / radius) : angle;
  return std::clamp(static_cast<int>(std::ceil(angle / step)), 1, 256);
}

// The tolerance alone would give a radius of 1 only 5 sides; the floor of 12 keeps small dots
// round.
int CircleSegments(float radius) {
  return std::max(ArcSegments(radius, 2 * kPi), 12);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info;
  // A null renderer or a failed query leaves this false, and Flush then sends the indices as they
  // are.
  _software = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void Painter::FillRect(RectF rect, Color color) {
  AppendRoundedRect(rect, 0, color);
  Flush();
}

void Painter::FillRoundedRect(RectF rect, float radius, Color color) {
  AppendRoundedRect(rect, radius, color);
  Flush();
}

void Painter::StrokeRoundedRect(RectF rect, float radius, float width, Color color) {
  AppendRoundedRectStroke(rect, radius, width, color);
  Flush();
}

void Painter::FillCircle(Vec2 center, float radius, Color color) {
  AppendCircle(center, radius, color);
  Flush();
}

void Painter::VerticalGradient(RectF rect, Color top, Color bottom) {
  // One transparent end is still worth drawing, so both alphas must be 0 to skip.
  if (!Finite(rect) || !(rect.w > 0 && rect.h > 0) || (top.a == 0 && bottom.a == 0)) return;
  const int first = AddVertex({rect.x, rect.y}, top);
  AddVertex({rect.x + rect.w, rect.y}, top);
  AddVertex({rect.x + rect.w, rect.y + rect.h}, bottom);
  AddVertex({rect.x, rect.y + rect.h}, bottom);
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first, first + 2, first + 3);
  Flush();
}

// The returned index holds until Flush clears the list.
int Painter::AddVertex(Vec2 p, Color color) {
  _vertices.push_back({{p.x, p.y}, {color.r, color.g, color.b, color.a}, {0, 0}});
  return static_cast<int>(_vertices.size()) - 1;
}

void Painter::AddTriangle(int a, int b, int c) {
  _indices.push_back(a);
  _indices.push_back(b);
  _indices.push_back(c);
}

// Both rings need the same count and point order, since point i of one is joined to point i of the
// other. With count 4, closed adds a fourth quad from point 3 back to point 0.
void Painter::AddBand(int first, int second, int count, bool closed) {
  const int quads = closed ? count : count - 1;
  for (int i = 0; i < quads; ++i) {
    const int j = (i + 1) % count;
    AddTriangle(first + i, first + j, second + j);
    AddTriangle(first + i, second + j, second + i);
  }
}

void Painter::AddRing(std::span<const Vec2> ring, Color color) {
  for (Vec2 p : ring) AddVertex(p, color);
}

void Painter::BuildCircle(Vec2 center, float radius, int segments) {
  _ring.clear();
  for (int i = 0; i < segments; ++i) {
    // The last point stops one step short of the full turn; the closed band and the fan wrap back
    // to point 0.
    const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    _ring.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
}

// Always emits 4 * (cornerSegments + 1) points clockwise from the top-left corner, so outlines of the same
// rectangle at different offsets can be stitched point by point even where a corner collapses.
void Painter::BuildRoundedRect(RectF rect, float radius, int cornerSegments) {
  _ring.clear();
  // An inset larger than half the size collapses to the centre line instead of turning inside out:
  // x 8 with width -10 becomes x 3 with width 0.
  if (rect.w < 0) rect = {rect.x + rect.w / 2, rect.y, 0, rect.h};
  if (rect.h < 0) rect = {rect.x, rect.y + rect.h / 2, rect.w, 0};
  // Also lifts the negative radius that insetting a sharp corner produces to 0.
  radius = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
  const Vec2 centers[] = {{rect.x + radius, rect.y + radius},
                          {rect.x + rect.w - radius, rect.y + radius},
                          {rect.x + rect.w - radius, rect.y + rect.h - radius},
                          {rect.x + radius, rect.y + rect.h - radius}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int s = 0; s <= cornerSegments; ++s) {
      // With no segments a corner is one point on its diagonal. For a sharp rectangle's outer
      // ring, radius 0.5, that lies about 0.35 px outside the corner on each axis.
      const float t = cornerSegments > 0 ? static_cast<float>(s) / static_cast<float>(cornerSegments) : 0.5f;
      const float angle = kPi * (1 + 0.5f * static_cast<float>(corner) + 0.5f * t);
      _ring.push_back(
          {centers[corner].x + radius * std::cos(angle), centers[corner].y + radius * std::sin(angle)});
    }
  }
}

void Painter::AppendRoundedRect(RectF rect, float radius, Color color) {
  if (!Finite(rect) || !std::isfinite(radius) || !(rect.w > 0 && rect.h > 0) || color.a == 0) return;
  radius = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
  // Chosen once, from the larger outer radius, so both rings get equal counts: radius 10 gives 5
  // segments and 24 points per ring.
  const int segments = radius > 0 ? ArcSegments(radius + kFeather, kPi / 2) : 0;
  auto inflated = [&](float d) { return RectF{rect.x - d, rect.y - d, rect.w + 2 * d, rect.h + 2 * d}; };

  const int hub = AddVertex(rect.Center(), color);
  BuildRoundedRect(inflated(-kFeather), radius - kFeather, segments);
  const int count = static_cast<int>(_ring.size());
  const int inner = hub + 1;
  AddRing(_ring, color);
  BuildRoundedRect(inflated(kFeather), radius + kFeather, segments);
  const int outer = inner + count;
  AddRing(_ring, Clear(color));
  for (int i = 0; i < count; ++i) AddTriangle(hub, inner + i, inner + (i + 1) % count);
  AddBand(inner, outer, count, true);
}

void Painter::AppendRoundedRectStroke(RectF rect, float radius, float width, Color color) {
  if (!Finite(rect) || !std::isfinite(radius) || !std::isfinite(width)) return;
  if (!(rect.w > 0 && rect.h > 0 && width > 0) || color.a == 0) return;
  radius = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
  const float half = width / 2;
  const float core = std::max(half - kFeather, 0.f);
  auto inflated = [&](float d) { return RectF{rect.x - d, rect.y - d, rect.w + 2 * d, rect.h + 2 * d}; };
  if (std::min(rect.w, rect.h) / 2 <= core) {
    // The stroke swallows the hole: it is a filled rectangle.
    AppendRoundedRect(inflated(half), radius + half, color);
    return;
  }
  const Color solid = width < 2 * kFeather ? color.WithAlpha(width / (2 * kFeather)) : color;
  // A width of 3 gives -2, -1, 1, 2: a solid core 2 px wide with a 1 px ramp on either side. Below
  // a width of 1 the two middle outlines coincide.
  const float offsets[] = {-half - kFeather, -core, core, half + kFeather};
  const Color colors[] = {Clear(solid), solid, solid, Clear(solid)};
  const int segments = radius > 0 ? ArcSegments(radius + offsets[3], kPi / 2) : 0;
  // Ring k starts at first + k * count, which holds because nothing else is appended between the
  // rings.
  const int first = static_cast<int>(_vertices.size());
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    BuildRoundedRect(inflated(offsets[k]), radius + offsets[k], segments);
    count = static_cast<int>(_ring.size());
    AddRing(_ring, colors[k]);
  }
  for (int k = 0; k < 3; ++k) AddBand(first + k * count, first + (k + 1) * count, count, true);
}

void Painter::AppendCircle(Vec2 center, float radius, Color color) {
  if (!Finite(center) || !std::isfinite(radius) || !(radius > 0) || color.a == 0) return;
  // A dot smaller than the ramp fades instead of keeping a full-strength centre.
  const Color solid = radius < kFeather ? color.WithAlpha(radius / kFeather) : color;
  const int segments = CircleSegments(radius + kFeather);
  const int hub = AddVertex(center, solid);
  // Up to radius 0.5 this ring shrinks onto the centre, and the band alone draws the dot.
  BuildCircle(center, std::max(radius - kFeather, 0.f), segments);
  const int inner = hub + 1;
  AddRing(_ring, solid);
  BuildCircle(center, radius + kFeather, segments);
  const int outer = inner + segments;
  AddRing(_ring, Clear(solid));
  for (int i = 0; i < segments; ++i) AddTriangle(hub, inner + i, inner + (i + 1) % segments);
  AddBand(inner, outer, segments, true);
}

void Painter::Flush() {
  if (!_indices.empty() && _renderer != nullptr) {
    // Untextured geometry uses the renderer's draw blend mode; without blending the ramps would
    // overwrite what lies beneath.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    const int* indices = _indices.data();
    int count = static_cast<int>(_indices.size());
    if (_software) {
      // The software renderer redraws two consecutive triangles that share an edge and look like halves of
      // an axis-aligned rectangle as a rectangle fill, and it guesses that rectangle wrongly for ramps and
      // fans, leaving holes. A degenerate triangle between every pair keeps it from pairing any of them.
      const int separator = AddVertex({-1000, -1000}, Color{0, 0, 0, 0});
      _separated.clear();
      for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        _separated.insert(_separated.end(), {_indices[i], _indices[i + 1], _indices[i + 2]});
        _separated.insert(_separated.end(), {separator, separator, separator});
      }
      indices = _separated.data();
      count = static_cast<int>(_separated.size());
    }
    // The vertex pointer is read only here, after the separator was added, because that push can
    // reallocate the list.
    SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), indices,
                       count);
  }
  // Cleared even when nothing was drawn, and both together, since the indices refer to positions
  // in the vertex list.
  _vertices.clear();
  _indices.clear();
}

}  // namespace plk
