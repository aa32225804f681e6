#include "platform/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/VectorSprite.h"

namespace plk {

namespace {

// Half of the alpha ramp on every edge: coverage goes from full to none over one pixel.
constexpr float kFeather = 0.5f;
// Largest gap in pixels between a true arc and the chord that approximates it.
constexpr float kArcTolerance = 0.2f;
// Polygon edge ramps stop growing at very sharp corners instead of shooting out.
constexpr float kMiterLimit = 4.f;
constexpr float kPi = std::numbers::pi_v<float>;

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
float Length(Vec2 v) {
  return std::hypot(v.x, v.y);
}
Vec2 Perp(Vec2 v) {
  return {-v.y, v.x};
}
Vec2 Normalized(Vec2 v) {
  const float len = Length(v);
  return len > 0 ? v * (1 / len) : Vec2{};
}
Vec2 Rotated(Vec2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
bool Finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}
bool Finite(RectF r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}
Color Clear(Color c) {
  return {c.r, c.g, c.b, 0};
}

int ArcSegments(float radius, float angle) {
  const float step = radius > kArcTolerance ? 2 * std::acos(1 - kArcTolerance / radius) : angle;
  return std::clamp(static_cast<int>(std::ceil(angle / step)), 1, 256);
}

int CircleSegments(float radius) {
  return std::max(ArcSegments(radius, 2 * kPi), 12);
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Copies the finite points without consecutive duplicates (and without a repeated first point when the
// outline closes on itself) so every remaining edge has a direction.
void CleanPoints(std::span<const Vec2> in, bool closed, std::vector<Vec2>& out) {
  constexpr float kMinEdge = 1e-4f;
  out.clear();
  for (Vec2 p : in) {
    if (!Finite(p)) continue;
    if (out.empty() || Distance(out.back(), p) > kMinEdge) out.push_back(p);
  }
  if (closed) {
    while (out.size() > 1 && Distance(out.front(), out.back()) <= kMinEdge) out.pop_back();
  }
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info;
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

void Painter::StrokeCircle(Vec2 center, float radius, float width, Color color) {
  AppendCircleStroke(center, radius, width, color);
  Flush();
}

void Painter::FillPolygon(std::span<const Vec2> points, Color color) {
  AppendPolygon(points, color);
  Flush();
}

void Painter::Line(Vec2 a, Vec2 b, float width, Color color) {
  const Vec2 ends[] = {a, b};
  AppendPolyline(ends, width, color, false);
  Flush();
}

void Painter::Polyline(std::span<const Vec2> points, float width, Color color, bool closed) {
  AppendPolyline(points, width, color, closed);
  Flush();
}

void Painter::VerticalGradient(RectF rect, Color top, Color bottom) {
  if (!Finite(rect) || !(rect.w > 0 && rect.h > 0) || (top.a == 0 && bottom.a == 0)) return;
  const int first = AddVertex({rect.x, rect.y}, top);
  AddVertex({rect.x + rect.w, rect.y}, top);
  AddVertex({rect.x + rect.w, rect.y + rect.h}, bottom);
  AddVertex({rect.x, rect.y + rect.h}, bottom);
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first, first + 2, first + 3);
  Flush();
}

void Painter::DrawSprite(const VectorSprite& sprite, RectF dst, Color tint, float alpha) {
  const Vec2 box = sprite.viewBox;
  if (!(box.x > 0 && box.y > 0) || !Finite(dst) || !(dst.w > 0 && dst.h > 0)) return;
  const float scale = std::min(dst.w / box.x, dst.h / box.y);
  const Vec2 origin{dst.x + (dst.w - box.x * scale) / 2, dst.y + (dst.h - box.y * scale) / 2};
  auto map = [&](Vec2 p) { return origin + p * scale; };
  const float fade = std::clamp(std::isfinite(alpha) ? alpha : 0.f, 0.f, 1.f);

  for (const SpriteShape& shape : sprite.shapes) {
    const Color color =
        (shape.tinted ? Multiply(shape.color, tint) : shape.color.WithAlpha(tint.a / 255.f)).WithAlpha(fade);
    switch (shape.kind) {
      case SpriteShapeKind::kCircle:
        AppendCircle(map(shape.center), shape.radius * scale, color);
        break;
      case SpriteShapeKind::kRing:
        AppendCircleStroke(map(shape.center), shape.radius * scale, shape.width * scale, color);
        break;
      case SpriteShapeKind::kRect: {
        const Vec2 corner = map({shape.rect.x, shape.rect.y});
        AppendRoundedRect({corner.x, corner.y, shape.rect.w * scale, shape.rect.h * scale},
                          shape.radius * scale, color);
        break;
      }
      case SpriteShapeKind::kPolygon:
      case SpriteShapeKind::kPolyline:
        _spritePoints.clear();
        for (Vec2 p : shape.points) _spritePoints.push_back(map(p));
        if (shape.kind == SpriteShapeKind::kPolygon) {
          AppendPolygon(_spritePoints, color);
        } else {
          AppendPolyline(_spritePoints, shape.width * scale, color, shape.closed);
        }
        break;
    }
  }
  Flush();
}

int Painter::AddVertex(Vec2 p, Color color) {
  _vertices.push_back({{p.x, p.y}, {color.r, color.g, color.b, color.a}, {0, 0}});
  return static_cast<int>(_vertices.size()) - 1;
}

void Painter::AddTriangle(int a, int b, int c) {
  _indices.push_back(a);
  _indices.push_back(b);
  _indices.push_back(c);
}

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
    const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    _ring.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
}

// Always emits 4 * (cornerSegments + 1) points clockwise from the top-left corner, so outlines of the same
// rectangle at different offsets can be stitched point by point even where a corner collapses.
void Painter::BuildRoundedRect(RectF rect, float radius, int cornerSegments) {
  _ring.clear();
  if (rect.w < 0) rect = {rect.x + rect.w / 2, rect.y, 0, rect.h};
  if (rect.h < 0) rect = {rect.x, rect.y + rect.h / 2, rect.w, 0};
  radius = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
  const Vec2 centers[] = {{rect.x + radius, rect.y + radius},
                          {rect.x + rect.w - radius, rect.y + radius},
                          {rect.x + rect.w - radius, rect.y + rect.h - radius},
                          {rect.x + radius, rect.y + rect.h - radius}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int s = 0; s <= cornerSegments; ++s) {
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
  const float offsets[] = {-half - kFeather, -core, core, half + kFeather};
  const Color colors[] = {Clear(solid), solid, solid, Clear(solid)};
  const int segments = radius > 0 ? ArcSegments(radius + offsets[3], kPi / 2) : 0;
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
  BuildCircle(center, std::max(radius - kFeather, 0.f), segments);
  const int inner = hub + 1;
  AddRing(_ring, solid);
  BuildCircle(center, radius + kFeather, segments);
  const int outer = inner + segments;
  AddRing(_ring, Clear(solid));
  for (int i = 0; i < segments; ++i) AddTriangle(hub, inner + i, inner + (i + 1) % segments);
  AddBand(inner, outer, segments, true);
}

void Painter::AppendCircleStroke(Vec2 center, float radius, float width, Color color) {
  if (!Finite(center) || !std::isfinite(radius) || !std::isfinite(width)) return;
  if (!(radius > 0 && width > 0) || color.a == 0) return;
  const float half = width / 2;
  const float core = std::max(half - kFeather, 0.f);
  if (radius <= core) {
    AppendCircle(center, radius + half, color);
    return;
  }
  const Color solid = width < 2 * kFeather ? color.WithAlpha(width / (2 * kFeather)) : color;
  const float radii[] = {std::max(radius - half - kFeather, 0.f), radius - core, radius + core,
                         radius + half + kFeather};
  const Color colors[] = {Clear(solid), solid, solid, Clear(solid)};
  const int segments = CircleSegments(radii[3]);
  const int first = static_cast<int>(_vertices.size());
  for (int k = 0; k < 4; ++k) {
    BuildCircle(center, radii[k], segments);
    AddRing(_ring, colors[k]);
  }
  for (int k = 0; k < 3; ++k) AddBand(first + k * segments, first + (k + 1) * segments, segments, true);
}

void Painter::AppendPolygon(std::span<const Vec2> points, Color color) {
  if (color.a == 0) return;
  CleanPoints(points, true, _points);
  const int n = static_cast<int>(_points.size());
  if (n < 3) return;
  float twiceArea = 0;
  for (int i = 0; i < n; ++i) twiceArea += Cross(_points[i], _points[(i + 1) % n]);
  if (std::fabs(twiceArea) < 1e-6f) return;

  const int first = static_cast<int>(_vertices.size());
  AddRing(_points, color);

  // Ear clipping on a copy wound so that convex corners turn positive.
  _remaining.resize(n);
  for (int i = 0; i < n; ++i) _remaining[i] = twiceArea > 0 ? i : n - 1 - i;
  auto turn = [&](int a, int b, int c) { return Cross(_points[b] - _points[a], _points[c] - _points[b]); };
  auto isEar = [&](int a, int b, int c) {
    if (turn(a, b, c) <= 0) return false;
    for (int p : _remaining) {
      if (p == a || p == b || p == c) continue;
      const Vec2 q = _points[p];
      if (q == _points[a] || q == _points[b] || q == _points[c]) continue;
      if (InTriangle(q, _points[a], _points[b], _points[c])) return false;
    }
    return true;
  };
  std::size_t i = 0;
  std::size_t misses = 0;
  while (_remaining.size() > 3) {
    const std::size_t m = _remaining.size();
    i %= m;
    const int a = _remaining[(i + m - 1) % m];
    const int b = _remaining[i];
    const int c = _remaining[(i + 1) % m];
    if (isEar(a, b, c) || misses > m) {
      // After a full lap without an ear the outline is degenerate (collinear runs or self-touching):
      // drop the corner anyway so the loop ends, keeping only triangles that face the right way.
      if (turn(a, b, c) > 0) AddTriangle(first + a, first + b, first + c);
      _remaining.erase(_remaining.begin() + static_cast<std::ptrdiff_t>(i));
      misses = 0;
    } else {
      ++i;
      ++misses;
    }
  }
  if (turn(_remaining[0], _remaining[1], _remaining[2]) > 0) {
    AddTriangle(first + _remaining[0], first + _remaining[1], first + _remaining[2]);
  }

  // Edge ramp: every corner moves outwards along its miter by one pixel.
  const float outward = twiceArea > 0 ? -1.f : 1.f;
  const int ramp = static_cast<int>(_vertices.size());
  for (int k = 0; k < n; ++k) {
    const Vec2 p = _points[k];
    const Vec2 in = Normalized(p - _points[(k + n - 1) % n]);
    const Vec2 out = Normalized(_points[(k + 1) % n] - p);
    const Vec2 n1 = Perp(in) * outward;
    const Vec2 n2 = Perp(out) * outward;
    const float dot = Dot(n1, n2);
    Vec2 miter = dot > -0.999f ? (n1 + n2) * (1 / (1 + dot)) : in;
    const float len = Length(miter);
    if (len > kMiterLimit) miter = miter * (kMiterLimit / len);
    AddVertex(p + miter * (2 * kFeather), Clear(color));
  }
  AddBand(first, ramp, n, true);
}

void Painter::AppendPolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
  if (!std::isfinite(width) || !(width > 0) || color.a == 0) return;
  CleanPoints(points, closed, _points);
  const int n = static_cast<int>(_points.size());
  if (n == 0) return;
  const float half = width / 2;
  if (n == 1) {
    AppendCircle(_points[0], half, color);
    return;
  }
  if (n == 2) closed = false;

  const float core = std::max(half - kFeather, 0.f);
  const float outer = half + kFeather;
  const Color solid = width < 2 * kFeather ? color.WithAlpha(width / (2 * kFeather)) : color;
  // Five rails across the stroke: ramp edge, core edge, centre line, core edge, ramp edge. The centre rail
  // gives every segment end a vertex at the point itself, where the cap and join fans are centred; without
  // it those fans would meet the segment's end edge mid-way and the software rasteriser leaves cracks there.
  constexpr int kRails = 5;
  const float offsets[kRails] = {-outer, -core, 0, core, outer};
  const Color colors[kRails] = {Clear(solid), solid, solid, solid, Clear(solid)};

  // Per vertex: where the rails end for the segment arriving, then where they start for the one leaving.
  _ring.resize(static_cast<std::size_t>(n) * 2 * kRails);
  for (int j = 0; j < n; ++j) {
    const Vec2 p = _points[j];
    Vec2* ends = &_ring[static_cast<std::size_t>(j) * 2 * kRails];
    Vec2* starts = ends + kRails;
    const bool first = j == 0;
    const bool last = j == n - 1;
    if (!closed && (first || last)) {
      const Vec2 dir = Normalized(first ? _points[1] - p : p - _points[n - 2]);
      const Vec2 normal = Perp(dir);
      for (int k = 0; k < kRails; ++k) ends[k] = starts[k] = p + normal * offsets[k];
      // Round cap: half a turn around the end, sweeping through the side facing away from the line.
      AppendArc(p, first ? normal : normal * -1.f, kPi, core, outer, solid);
      continue;
    }
    const Vec2 prev = _points[(j + n - 1) % n];
    const Vec2 next = _points[(j + 1) % n];
    const Vec2 in = Normalized(p - prev);
    const Vec2 out = Normalized(next - p);
    const Vec2 inNormal = Perp(in);
    const Vec2 outNormal = Perp(out);
    const float cross = Cross(in, out);
    const float dot = Dot(in, out);
    const float innerSide = cross >= 0 ? 1.f : -1.f;
    // The inside of the turn shares one miter point so the two segments meet without overlapping, as long
    // as the miter stays within the segments; otherwise they overlap there (only visible when translucent).
    const float shortest = std::min(Distance(p, prev), Distance(p, next));
    const bool miterFits = 1 + dot > 1e-4f && outer * std::fabs(cross) / (1 + dot) <= shortest / 2;
    const Vec2 miter = miterFits ? (inNormal + outNormal) * (1 / (1 + dot)) : Vec2{};
    for (int k = 0; k < kRails; ++k) {
      if (miterFits && offsets[k] * innerSide > 0) {
        ends[k] = starts[k] = p + miter * offsets[k];
      } else {
        ends[k] = p + inNormal * offsets[k];
        starts[k] = p + outNormal * offsets[k];
      }
    }
    // Round join filling the wedge on the outside of the turn.
    AppendArc(p, inNormal * -innerSide, std::atan2(std::fabs(cross), dot) * innerSide, core, outer, solid);
  }

  const int segments = closed ? n : n - 1;
  for (int s = 0; s < segments; ++s) {
    const Vec2* starts = &_ring[static_cast<std::size_t>(s) * 2 * kRails + kRails];
    const Vec2* ends = &_ring[static_cast<std::size_t>((s + 1) % n) * 2 * kRails];
    const int from = static_cast<int>(_vertices.size());
    for (int k = 0; k < kRails; ++k) AddVertex(starts[k], colors[k]);
    const int to = static_cast<int>(_vertices.size());
    for (int k = 0; k < kRails; ++k) AddVertex(ends[k], colors[k]);
    for (int k = 0; k + 1 < kRails; ++k) {
      AddTriangle(from + k, to + k, to + k + 1);
      AddTriangle(from + k, to + k + 1, from + k + 1);
    }
  }
}

// A fan over the arc of radius core around pivot, plus its ramp out to radius outer; the arc starts at
// direction from and turns by angle.
void Painter::AppendArc(Vec2 pivot, Vec2 from, float angle, float core, float outer, Color color) {
  if (std::fabs(angle) < 1e-4f) return;
  const int steps = ArcSegments(outer, std::fabs(angle));
  const int hub = AddVertex(pivot, color);
  const int coreFirst = hub + 1;
  for (int i = 0; i <= steps; ++i) {
    AddVertex(pivot + Rotated(from, angle * static_cast<float>(i) / static_cast<float>(steps)) * core, color);
  }
  const int outerFirst = static_cast<int>(_vertices.size());
  for (int i = 0; i <= steps; ++i) {
    AddVertex(pivot + Rotated(from, angle * static_cast<float>(i) / static_cast<float>(steps)) * outer,
              Clear(color));
  }
  for (int i = 0; i < steps; ++i) AddTriangle(hub, coreFirst + i, coreFirst + i + 1);
  AddBand(coreFirst, outerFirst, steps + 1, false);
}

void Painter::Flush() {
  if (!_indices.empty() && _renderer != nullptr) {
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
    SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), indices,
                       count);
  }
  _vertices.clear();
  _indices.clear();
}

}  // namespace plk
