#include "platform/render/Painter.h"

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

// Textures not drawn for this many frames are given back.
constexpr std::int64_t kEvictAfterFrames = 120;
constexpr std::int64_t kEvictEvery = 60;
// Wider strokes than this are runaway sizes: a texture would take too much memory.
constexpr float kLargestStroke = 512;
// Rounded rectangles up to this many pixels come whole from a texture, exact to a sixteenth of a pixel;
// larger ones are fills with cached corners.
constexpr float kLargestShape = 600 * 1000;

std::uint32_t Packed(Color c) {
  return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
         static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

// A shape's rectangle on whole pixels: the edges of plain fills are crisp, and corners meet the sides.
struct Pixels {
  int x0, y0, x1, y1;
};
Pixels Snapped(RectF r) {
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          static_cast<int>(std::lround(r.x + r.w)), static_cast<int>(std::lround(r.y + r.h))};
}

// Whole-pixel rectangles stay inside what the renderer can address.
bool Addressable(RectF r) {
  constexpr float kLimit = 1 << 24;
  return std::fabs(r.x) < kLimit && std::fabs(r.y) < kLimit && r.w < kLimit && r.h < kLimit;
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info;
  _software = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Painter::~Painter() {
  for (auto* cache : {&_discs, &_bands})
    for (auto& [key, entry] : *cache)
      if (entry.texture) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : _shapes)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
}

namespace {
// The parts of `r` around `hole`: above, below, left and right of it (up to four); `r` itself when
// they do not meet.
int AroundHole(const SDL_Rect& r, const SDL_Rect& hole, SDL_Rect parts[4]) {
  const int x0 = std::max(r.x, hole.x);
  const int y0 = std::max(r.y, hole.y);
  const int x1 = std::min(r.x + r.w, hole.x + hole.w);
  const int y1 = std::min(r.y + r.h, hole.y + hole.h);
  if (x1 <= x0 || y1 <= y0) {
    parts[0] = r;
    return 1;
  }
  int n = 0;
  auto add = [&](int left, int top, int right, int bottom) {
    if (right > left && bottom > top) parts[n++] = {left, top, right - left, bottom - top};
  };
  add(r.x, r.y, r.x + r.w, y0);
  add(r.x, y1, r.x + r.w, r.y + r.h);
  add(r.x, y0, x0, y1);
  add(x1, y0, r.x + r.w, y1);
  return n;
}
}  // namespace

void Painter::SetHole(const SDL_Rect* hole) {
  _holed = hole != nullptr;
  if (hole) _hole = *hole;
}

void Painter::CopyPixels(SDL_Texture* texture, const SDL_Rect& to) {
  SDL_Rect parts[4];
  const int n = _holed ? AroundHole(to, _hole, parts) : (parts[0] = to, 1);
  for (int i = 0; i < n; ++i) {
    const SDL_Rect from{parts[i].x - to.x, parts[i].y - to.y, parts[i].w, parts[i].h};
    SDL_RenderCopy(_renderer, texture, &from, &parts[i]);
  }
}

void Painter::Fill(int x0, int y0, int x1, int y1, Color color) {
  if (x1 <= x0 || y1 <= y0 || color.a == 0 || _renderer == nullptr) return;
  SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
  // An opaque fill overwrites: the same pixels as blending, without the per-pixel blend.
  SDL_SetRenderDrawBlendMode(_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_Rect parts[4];
  const int n = _holed ? AroundHole(r, _hole, parts) : (parts[0] = r, 1);
  SDL_RenderFillRects(_renderer, parts, n);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

namespace {
// How one axis of a rectangle falls on pixels: whole ones from `first` to `last` (exclusive), and a
// partly covered one on either side, each with its coverage.
struct Span {
  int first, last;
  float before, after;
};
Span Covering(float from, float to) {
  const float start = std::floor(from);
  const float end = std::floor(to);
  if (start == end) return {static_cast<int>(start), static_cast<int>(start), 0, to - from};
  Span s{static_cast<int>(std::ceil(from)), static_cast<int>(end), std::ceil(from) - from, to - end};
  return s;
}
}  // namespace

void Painter::FillRect(RectF rect, Color color) {
  if (!Finite(rect) || !(rect.w > 0 && rect.h > 0) || !Addressable(rect) || color.a == 0) return;
  // Whole pixels plain, the pixels an edge only partly covers at that share of the alpha (as the
  // triangles' edge ramp would give them).
  const Span xs = Covering(rect.x, rect.x + rect.w);
  const Span ys = Covering(rect.y, rect.y + rect.h);
  auto part = [&](int x0, int x1, float cx, int y0, int y1, float cy) {
    const float coverage = cx * cy;
    if (coverage > 1.f / 512) Fill(x0, y0, x1, y1, color.WithAlpha(coverage));
  };
  const float columns[] = {xs.before, 1, xs.after};
  const int xBounds[][2] = {{xs.first - 1, xs.first}, {xs.first, xs.last}, {xs.last, xs.last + 1}};
  const float rows[] = {ys.before, 1, ys.after};
  const int yBounds[][2] = {{ys.first - 1, ys.first}, {ys.first, ys.last}, {ys.last, ys.last + 1}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      part(xBounds[i][0], xBounds[i][1], columns[i], yBounds[j][0], yBounds[j][1], rows[j]);
}

void Painter::FillRoundedRect(RectF rect, float radius, Color color) {
  if (!Finite(rect) || !std::isfinite(radius) || !(rect.w > 0 && rect.h > 0) || !Addressable(rect)) return;
  if (color.a == 0 || _renderer == nullptr) return;
  if (radius > 0 && rect.w * rect.h <= kLargestShape) {
    DrawShape(rect, std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2), 0, 1, color);
    return;
  }
  // Larger (a sheet, a card): on whole pixels, its corners cut from a disc.
  const Pixels p = Snapped(rect);
  const int r = std::clamp(static_cast<int>(std::lround(radius)), 0, std::min(p.x1 - p.x0, p.y1 - p.y0) / 2);
  SDL_Texture* disc = r > 0 ? Disc(r) : nullptr;
  if (!disc) {
    Fill(p.x0, p.y0, p.x1, p.y1, color);
    return;
  }
  // The middle column at full height, the two side bands between the corners, then the four corners.
  Fill(p.x0 + r, p.y0, p.x1 - r, p.y1, color);
  Fill(p.x0, p.y0 + r, p.x0 + r, p.y1 - r, color);
  Fill(p.x1 - r, p.y0 + r, p.x1, p.y1 - r, color);
  SDL_SetTextureColorMod(disc, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(disc, color.a);
  const SDL_Rect corners[][2] = {{{0, 0, r, r}, {p.x0, p.y0, r, r}},
                                 {{r, 0, r, r}, {p.x1 - r, p.y0, r, r}},
                                 {{0, r, r, r}, {p.x0, p.y1 - r, r, r}},
                                 {{r, r, r, r}, {p.x1 - r, p.y1 - r, r, r}}};
  for (const auto& [from, to] : corners) SDL_RenderCopy(_renderer, disc, &from, &to);
}

void Painter::StrokeRoundedRect(RectF rect, float radius, float width, Color color) {
  if (!Finite(rect) || !std::isfinite(radius) || !std::isfinite(width) || !Addressable(rect)) return;
  if (!(rect.w > 0 && rect.h > 0 && width > 0 && width < kLargestStroke) || color.a == 0 || !_renderer)
    return;
  radius = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
  const float half = width / 2;
  if (std::min(rect.w, rect.h) / 2 <= std::max(half - kFeather, 0.f)) {
    // The stroke swallows the hole: it is a filled rectangle.
    AppendRoundedRectStroke(rect, radius, width, color);
    Flush();
    return;
  }
  DrawShape(rect, radius, width, half + 1, color);
}

void Painter::DrawShape(RectF rect, float radius, float width, float reach, Color color) {
  const int left = static_cast<int>(std::floor(rect.x - reach));
  const int top = static_cast<int>(std::floor(rect.y - reach));
  const int columns = static_cast<int>(std::ceil(rect.x + rect.w + reach)) - left;
  const int rows = static_cast<int>(std::ceil(rect.y + rect.h + reach)) - top;
  SDL_Texture* shape = Shape(rect, radius, width, color, left, top, columns, rows);
  if (!shape) return;
  CopyPixels(shape, {left, top, columns, rows});
}

void Painter::FillPolygon(std::span<const Vec2> points, Color color) {
  if (points.size() < 3 || color.a == 0) return;
  for (Vec2 p : points)
    if (!Finite(p)) return;
  const int first = AddVertex(points[0], color);
  for (std::size_t i = 1; i < points.size(); ++i) AddVertex(points[i], color);
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) AddTriangle(first, first + i, first + i + 1);
  Flush();
}

void Painter::FillCircle(Vec2 center, float radius, Color color) {
  AppendCircle(center, radius, color);
  Flush();
}

void Painter::VerticalGradient(RectF rect, Color top, Color bottom) {
  if (!Finite(rect) || !(rect.w > 0 && rect.h > 0) || !Addressable(rect) || (top.a == 0 && bottom.a == 0))
    return;
  const Pixels p = Snapped(rect);
  const int w = p.x1 - p.x0;
  const int h = p.y1 - p.y0;
  if (w <= 0 || h <= 0 || _renderer == nullptr) return;
  const bool sameColour = top.r == bottom.r && top.g == bottom.g && top.b == bottom.b;
  const Color white{255, 255, 255, 255};
  // Bands are keyed by their colours, so one whose colours change every frame (a clip's placeholder)
  // would be made every frame: two opaque ends are a fill of the top colour under a white ramp tinted
  // with the bottom one. Others keep their colours in the band, which blends without a tint (SDL's
  // fastest way).
  SDL_Texture* band = nullptr;
  Color tint = white;
  if (top.a == 255 && bottom.a == 255 && !sameColour) {
    Fill(p.x0, p.y0, p.x1, p.y1, top);
    band = Band(w, h, white.WithAlpha(0), white);
    tint = bottom;
  } else {
    band = Band(w, h, top, bottom);
  }
  if (!band) return;
  SDL_SetTextureColorMod(band, tint.r, tint.g, tint.b);
  CopyPixels(band, {p.x0, p.y0, w, h});
}

void Painter::EndFrame() {
  ++_frame;
  if (_frame % kEvictEvery != 0) return;
  auto unused = [&](auto& entry) {
    if (_frame - entry.second.lastUsed <= kEvictAfterFrames) return false;
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  };
  std::erase_if(_discs, unused);
  std::erase_if(_bands, unused);
  std::erase_if(_shapes, unused);
}

template <typename Key>
SDL_Texture* Painter::Keep(std::map<Key, Cached>& cache, const Key& key, SDL_Surface* surface) {
  Cached& entry = cache[key];
  entry.lastUsed = _frame;
  if (surface) {
    entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    SDL_FreeSurface(surface);
    if (entry.texture) {
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      // Always drawn pixel for pixel: filtering would only cost.
      SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeNearest);
    }
    ++_texturesMade;
  }
  return entry.texture;
}

SDL_Texture* Painter::Disc(int radius) {
  const auto key = std::make_tuple(radius, 0, 0u, 0u);
  if (auto it = _discs.find(key); it != _discs.end()) {
    it->second.lastUsed = _frame;
    return it->second.texture;
  }
  const int size = 2 * radius;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface) {
    // Coverage falls from full to none over the pixel around the edge, as the triangles' ramp does.
    for (int y = 0; y < size; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < size; ++x) {
        const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
        const float coverage = std::clamp(radius + kFeather - d, 0.f, 1.f);
        row[x] = static_cast<std::uint32_t>(std::lround(coverage * 255)) << 24 | 0xFFFFFFu;
      }
    }
  }
  return Keep(_discs, key, surface);
}

SDL_Texture* Painter::Shape(RectF rect, float radius, float width, Color color, int left, int top,
                            int columns, int rows) {
  auto sixteenths = [](float v) { return static_cast<int>(std::lround(v * 16)); };
  const std::array<int, 7> key{sixteenths(rect.x - static_cast<float>(left)),
                               sixteenths(rect.y - static_cast<float>(top)),
                               sixteenths(rect.w),
                               sixteenths(rect.h),
                               sixteenths(radius),
                               sixteenths(width),
                               static_cast<int>(Packed(color))};
  if (auto it = _shapes.find(key); it != _shapes.end()) {
    it->second.lastUsed = _frame;
    return it->second.texture;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, columns, rows, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface) {
    // Distance of each pixel's centre to the outline (negative inside), then coverage of the inside or of
    // the band of the stroke's width around the outline, ramped over a pixel as the triangles' edges are; a
    // stroke thinner than a pixel is fainter instead.
    const Vec2 centre{rect.x - static_cast<float>(left) + rect.w / 2,
                      rect.y - static_cast<float>(top) + rect.h / 2};
    const Vec2 inner{rect.w / 2 - radius, rect.h / 2 - radius};
    const float half = std::max(width, 2 * kFeather) / 2;
    const float strength = width > 0 ? std::min(width / (2 * kFeather), 1.f) : 1.f;
    const std::uint32_t rgb =
        static_cast<std::uint32_t>(color.r) << 16 | static_cast<std::uint32_t>(color.g) << 8 | color.b;
    for (int y = 0; y < rows; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < columns; ++x) {
        const float qx = std::fabs(x + 0.5f - centre.x) - inner.x;
        const float qy = std::fabs(y + 0.5f - centre.y) - inner.y;
        const float d =
            std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
        const float coverage = width > 0 ? std::clamp(half + kFeather - std::fabs(d), 0.f, 1.f) * strength
                                         : std::clamp(kFeather - d, 0.f, 1.f);
        row[x] = static_cast<std::uint32_t>(std::lround(coverage * color.a)) << 24 | rgb;
      }
    }
  }
  return Keep(_shapes, key, surface);
}

SDL_Texture* Painter::Band(int width, int height, Color top, Color bottom) {
  const auto key = std::make_tuple(width, height, Packed(top), Packed(bottom));
  if (auto it = _bands.find(key); it != _bands.end()) {
    it->second.lastUsed = _frame;
    return it->second.texture;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface) {
    auto lerp = [](std::uint8_t a, std::uint8_t b, float t) {
      return static_cast<std::uint32_t>(std::lround(a + (static_cast<float>(b) - a) * t));
    };
    for (int y = 0; y < height; ++y) {
      // Each row takes the colour at its centre.
      const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      const std::uint32_t pixel = lerp(top.a, bottom.a, t) << 24 | lerp(top.r, bottom.r, t) << 16 |
                                  lerp(top.g, bottom.g, t) << 8 | lerp(top.b, bottom.b, t);
      auto* row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
      std::fill(row, row + width, pixel);
    }
  }
  return Keep(_bands, key, surface);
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
