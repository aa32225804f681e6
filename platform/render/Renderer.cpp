#include "platform/render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "platform/base/FileSystem.h"
#include "platform/base/Utf8.h"
#include "platform/core/Button.h"
#include "platform/core/Image.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/RawImage.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Texture.h"
#include "platform/render/PngFile.h"

namespace plk {

namespace {
// Labels and textures not drawn for this many frames release their textures.
constexpr std::int64_t kEvictAfterFrames = 120;
constexpr float kShadowOffset = 3;
constexpr std::uint8_t kShadowAlpha = 128;
// A shadowed text also carries a thin dark outline, so it holds its contrast on a clip of any brightness
// (the soft shadow alone disappears on a dark clip and hardly helps on a white one).
constexpr float kOutlineWidth = 2;
// The stripes over a control that cannot act: their spacing and width, in logical pixels, and opacity.
constexpr float kHatchGap = 18;
constexpr float kHatchWidth = 5;
constexpr std::uint8_t kHatchAlpha = 40;
constexpr std::uint8_t kOutlineAlpha = 200;
constexpr float kDimmedAlpha = 0.45f;
constexpr int kMinTextPixels = 6;
// The largest sprite drawn, in pixels along its longer side: about twice the tallest screen.
constexpr int kLargestSprite = 4096;

std::uint8_t Scaled(std::uint8_t a, float alpha) {
  return static_cast<std::uint8_t>(std::lround(a * std::clamp(alpha, 0.f, 1.f)));
}

bool Finite(const RectF& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// The sprite's proportions fitted into dst, centred.
RectF Fit(const SvgSprite& sprite, RectF dst) {
  const float scale =
      std::min(dst.w / static_cast<float>(sprite.width), dst.h / static_cast<float>(sprite.height));
  const float w = sprite.width * scale;
  const float h = sprite.height * scale;
  return {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
}

// Sizes that change every frame (a pop, a shrinking particle) are rasterised at the next size up on a
// ladder of four steps an octave (8, 10, 12, 14, 16, 20, 24, …, 128, 160, …) and scaled down by at most
// a fifth, so an animation makes a handful of textures once instead of one every frame.
int LadderSize(float pixels) {
  constexpr int kSmallest = 8;
  const int size = static_cast<int>(std::ceil(pixels));
  if (size <= kSmallest) return kSmallest;
  int octave = kSmallest;
  while (octave * 2 <= size) octave *= 2;
  const int step = octave / 4;
  return (size + step - 1) / step * step;
}
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, int width, int height, const SpriteLibrary& sprites, Fonts fonts)
    : _sdl(sdl),
      _width(width),
      _height(height),
      _sprites(sprites),
      _fonts(std::move(fonts)),
      _stack({_fonts.regular, _fonts.bold}),
      _painter(sdl),
      _spriteCache(sdl, sprites) {
  SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
  for (auto& [key, entry] : _texts)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : _textures)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  for (auto& [key, texture] : _bitmaps)
    if (texture) SDL_DestroyTexture(texture);
  if (_target) SDL_DestroyTexture(_target);
}

Renderer::Fonts Renderer::FindSystemFonts() {
  FontStack::Faces faces = FontStack::FindSystemFaces();
  return {faces.regular, faces.bold};
}

namespace {
// Opaque areas smaller than this share of the screen are not worth testing everything under them against.
constexpr int kOccluderShare = 64;
constexpr std::size_t kMostOccluders = 16;

RectF Intersection(const RectF& a, const RectF& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w);
  const float y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// As the screen is tested: an element of no width still counts where it stands (a centred label).
bool Overlaps(const RectF& a, const RectF& screen) {
  return a.x < screen.x + screen.w && a.y < screen.y + screen.h && a.x + a.w > screen.x &&
         a.y + a.h > screen.y;
}

RectF Inflated(RectF r, float d) {
  return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d};
}

// The rectangle an image's fill method leaves of its element.
RectF FilledPart(const Image& image, RectF rect) {
  if (image.fillMethod == Image::Fill::Horizontal) rect.w *= std::clamp(image.fillAmount, 0.f, 1.f);
  if (image.fillMethod == Image::Fill::Vertical) {
    const float h = rect.h * std::clamp(image.fillAmount, 0.f, 1.f);
    rect.y += rect.h - h;
    rect.h = h;
  }
  return rect;
}

bool Ready(const Texture* pixels) {
  return pixels && pixels->width > 0 && pixels->height > 0 &&
         pixels->rgba.size() >= static_cast<std::size_t>(pixels->width) * pixels->height * 4;
}
}  // namespace

Renderer::View Renderer::ViewOfOutput(int& width, int& height) const {
  width = 0;
  height = 0;
  SDL_GetRendererOutputSize(_sdl, &width, &height);
  View view;
  if (width > 0 && height > 0 && (width != _width || height != _height)) {
    view.scale = std::min(static_cast<float>(width) / _width, static_cast<float>(height) / _height);
    view.x = (width - _width * view.scale) / 2;
    view.y = (height - _height * view.scale) / 2;
  }
  return view;
}

void Renderer::Draw(Scene& scene) {
  // A new scene (a reload): textures cached for the old one's labels and images go with it.
  if (scene.Serial() != _sceneSerial) {
    DropSceneCaches();
    _sceneSerial = scene.Serial();
  }
  ++_frame;
  _lastScene = &scene;
  SDL_SetRenderTarget(_sdl, nullptr);
  int outW = 0;
  int outH = 0;
  const View view = ViewOfOutput(outW, outH);
  DrawFrame(scene, BuildDrawList(scene), view, outW, outH);
  _signature = 0;
  FinishFrame();
}

bool Renderer::DrawIfChanged(Scene& scene) {
  SDL_SetRenderTarget(_sdl, nullptr);
  int outW = 0;
  int outH = 0;
  const View view = ViewOfOutput(outW, outH);
  std::vector<DrawItem> items = BuildDrawList(scene);
  const std::uint64_t signature = Signature(scene, items, view, outW, outH);
  if (signature != 0 && signature == _signature && !_settling && scene.Serial() == _sceneSerial &&
      _lastScene == &scene)
    return false;
  if (scene.Serial() != _sceneSerial) {
    DropSceneCaches();
    _sceneSerial = scene.Serial();
  }
  ++_frame;
  _lastScene = &scene;
  DrawFrame(scene, std::move(items), view, outW, outH);
  _signature = signature;
  FinishFrame();
  return true;
}

void Renderer::FinishFrame() {
  _spriteCache.EndFrame();
  _painter.EndFrame();
  Evict();
}

namespace {
// FNV-1a over the values that decide a frame's look, fed one field at a time (no padding bytes).
struct Hash {
  std::uint64_t value = 14695981039346656037ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value ^= p[i];
      value *= 1099511628211ull;
    }
  }
  template <class T>
  void Add(T v) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>);
    Bytes(&v, sizeof v);
  }
  void Add(const Color& c) { Add(static_cast<std::uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a); }
  void Add(const RectF& r) {
    Add(r.x);
    Add(r.y);
    Add(r.w);
    Add(r.h);
  }
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
};
}  // namespace

std::uint64_t Renderer::Signature(const Scene& scene, const std::vector<DrawItem>& items, View view,
                                  int width, int height) const {
  Hash h;
  h.Add(width);
  h.Add(height);
  h.Add(view.scale);
  h.Add(scene.camera.backgroundColor);
  h.Add(static_cast<const void*>(scene.FocusedControl()));
  h.Add(items.size());
  for (const DrawItem& item : items) {
    h.Add(item.kind);
    h.Add(item.component);
    h.Add(item.rect);
    h.Add(item.clip);
    h.Add(item.scale);
    h.Add(item.alpha);
    h.Add(item.dimmed);
    switch (item.kind) {
      case DrawItem::Kind::Image: {
        const auto& image = static_cast<const Image&>(*item.component);
        h.Add(image.sprite);
        h.Add(image.color);
        h.Add(image.gradientBottom.has_value());
        if (image.gradientBottom) h.Add(*image.gradientBottom);
        h.Add(image.fillAmount);
        h.Add(image.fillMethod);
        h.Add(image.cornerRadius);
        h.Add(image.outlineWidth);
        h.Add(image.shadow);
        break;
      }
      case DrawItem::Kind::Text: {
        const auto& label = static_cast<const Text&>(*item.component);
        h.Add(label.text);
        h.Add(label.fontSize);
        h.Add(label.bold);
        h.Add(label.color);
        h.Add(label.horizontal);
        h.Add(label.vertical);
        h.Add(label.shadow);
        h.Add(label.wrap);
        h.Add(label.maxLines);
        h.Add(label.shrinkToFit);
        break;
      }
      case DrawItem::Kind::RawImage: {
        const auto& raw = static_cast<const RawImage&>(*item.component);
        const Texture* pixels = raw.texture.get();
        h.Add(pixels);
        if (pixels) {
          h.Add(pixels->version);
          h.Add(pixels->width);
          h.Add(pixels->height);
          h.Add(pixels->rgba.size());
          h.Add(pixels->opaque);
        }
        h.Add(raw.color);
        h.Add(raw.fitHeight);
        break;
      }
      case DrawItem::Kind::Particles:
        return 0;  // in flight: every frame differs
    }
  }
  return h.value == 0 ? 1 : h.value;
}

void Renderer::DrawFrame(Scene& scene, std::vector<DrawItem> items, View view, int outputWidth,
                         int outputHeight) {
  _view = view;
  _settling = false;
  auto toView = [&](RectF r) {
    return RectF{r.x * view.scale + view.x, r.y * view.scale + view.y, r.w * view.scale, r.h * view.scale};
  };
  const RectF screen = toView({0, 0, static_cast<float>(_width), static_cast<float>(_height)});
  for (DrawItem& item : items) {
    item.rect = toView(item.rect);
    item.clip = toView(item.clip);
    item.scale *= view.scale;
  }
  FindOccluders(items);
  _counts = {};

  // The background: bars around a screen of another shape, then the camera's colour unless something
  // opaque covers all of it.
  const RectF output{0, 0, static_cast<float>(outputWidth), static_cast<float>(outputHeight)};
  const bool letterboxed = !(screen == output);
  if (letterboxed) {
    SDL_SetRenderDrawColor(_sdl, 0, 0, 0, 255);
    SDL_RenderClear(_sdl);
  }
  _item = nullptr;
  _index = 0;
  const bool covered = !_occluders.empty() && Covered(screen);
  _counts.hidden = 0;
  _counts.background = !covered;
  if (!covered) {
    const Color clear = scene.camera.backgroundColor;
    if (letterboxed) {
      _painter.FillRect(screen, {clear.r, clear.g, clear.b, 255});
    } else {
      SDL_SetRenderDrawColor(_sdl, clear.r, clear.g, clear.b, 255);
      SDL_RenderClear(_sdl);
    }
  }

  RectF clip = output;
  SDL_RenderSetClipRect(_sdl, nullptr);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (item.kind != DrawItem::Kind::Particles && !Overlaps(item.rect, screen)) continue;
    _item = &item;
    _index = i;
    if (!(item.clip == clip)) {
      clip = item.clip;
      SDL_Rect r{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(std::ceil(clip.w)),
                 static_cast<int>(std::ceil(clip.h))};
      SDL_RenderSetClipRect(_sdl, clip == output ? nullptr : &r);
    }
    const int hidden = _counts.hidden;
    SetHoleFor(item.rect);
    switch (item.kind) {
      case DrawItem::Kind::Image:
        DrawImage(item);
        break;
      case DrawItem::Kind::Text:
        DrawText(item);
        break;
      case DrawItem::Kind::RawImage:
        DrawRawImage(item);
        break;
      case DrawItem::Kind::Particles:
        DrawParticles(scene, item);
        break;
    }
    if (_counts.hidden == hidden) ++_counts.drawn;
  }
  _painter.SetHole(nullptr);
  _item = nullptr;
  DrawFocusRing(scene, items, view);
  SDL_RenderSetClipRect(_sdl, nullptr);
}

void Renderer::DrawFocusRing(const Scene& scene, const std::vector<DrawItem>& items, View view) {
  const Button* focused = scene.FocusedControl();
  if (!focused) return;
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const DrawItem& item) { return item.object == &focused->Object(); });
  if (it == items.end()) return;
  // Two strokes, dark outside and bright inside, so the ring shows on light and dark alike.
  constexpr float kGap = 10;
  constexpr float kWidth = 6;
  const float gap = kGap * view.scale;
  const float width = kWidth * view.scale;
  SDL_RenderSetClipRect(_sdl, nullptr);
  const RectF inner = Inflated(it->rect, gap);
  const float radius = std::min(std::min(inner.w, inner.h) / 2, 24 * view.scale);
  _painter.StrokeRoundedRect(Inflated(inner, width), radius + width, width, Color{20, 16, 40, 255});
  _painter.StrokeRoundedRect(inner, radius, width, Color{255, 214, 64, 255});
}

void Renderer::SetHoleFor(RectF bounds) {
  // The opaque area above the element that overlaps most of it: every pixel of it is drawn over later
  // whatever the element leaves there. An element that is partly covered (a page under a sheet, a
  // window's dimming) leaves out what is under it.
  const Occluder* best = nullptr;
  float most = 0;
  for (const Occluder& o : _occluders) {
    if (o.index <= _index) continue;
    const RectF overlap =
        Intersection(bounds, {static_cast<float>(o.x0), static_cast<float>(o.y0),
                              static_cast<float>(o.x1 - o.x0), static_cast<float>(o.y1 - o.y0)});
    if (overlap.w * overlap.h > most) {
      most = overlap.w * overlap.h;
      best = &o;
    }
  }
  if (!best) {
    _painter.SetHole(nullptr);
    return;
  }
  const SDL_Rect hole{best->x0, best->y0, best->x1 - best->x0, best->y1 - best->y0};
  _painter.SetHole(&hole);
}

void Renderer::FindOccluders(const std::vector<DrawItem>& items) {
  _occluders.clear();
  const float smallest = static_cast<float>(_width) * _height * _view.scale * _view.scale / kOccluderShare;
  for (std::size_t i = items.size(); i-- > 0 && _occluders.size() < kMostOccluders;) {
    RectF area;
    if (!OpaqueArea(items[i], area)) continue;
    area = Intersection(area, items[i].clip);
    // Inward to whole pixels: an edge pixel may be only partly covered.
    Occluder o{i, static_cast<int>(std::ceil(area.x)), static_cast<int>(std::ceil(area.y)),
               static_cast<int>(std::floor(area.x + area.w)), static_cast<int>(std::floor(area.y + area.h))};
    if (o.x1 > o.x0 && o.y1 > o.y0 && static_cast<float>(o.x1 - o.x0) * (o.y1 - o.y0) >= smallest)
      _occluders.push_back(o);
  }
}

bool Renderer::OpaqueArea(const DrawItem& item, RectF& area) const {
  if (!Finite(item.rect)) return false;
  if (item.kind == DrawItem::Kind::RawImage) {
    const auto& raw = static_cast<const RawImage&>(*item.component);
    if (Scaled(raw.color.a, item.alpha) != 255) return false;
    if (!raw.texture) {
      area = item.rect;
      return true;
    }
    if (!Ready(raw.texture.get()) || !raw.texture->opaque) return false;
    area = RawImageRect(item);
    return true;
  }
  if (item.kind != DrawItem::Kind::Image) return false;
  const auto& image = static_cast<const Image&>(*item.component);
  if (!image.sprite.empty() || image.outlineWidth > 0) return false;
  const float alpha = item.alpha * (item.dimmed ? kDimmedAlpha : 1.f);
  if (Scaled(image.color.a, alpha) != 255) return false;
  if (image.gradientBottom && Scaled(image.gradientBottom->a, alpha) != 255) return false;
  area = FilledPart(image, item.rect);
  const float radius = std::min(image.cornerRadius * item.scale, std::min(area.w, area.h) / 2);
  if (!image.gradientBottom && radius > 0.5f) {
    // The larger of the two bands between the rounded corners.
    const float r = std::ceil(radius);
    area = area.w >= area.h ? RectF{area.x, area.y + r, area.w, area.h - 2 * r}
                            : RectF{area.x + r, area.y, area.w - 2 * r, area.h};
  }
  return area.w > 0 && area.h > 0;
}

bool Renderer::Covered(RectF bounds) {
  if (_item) bounds = Intersection(bounds, _item->clip);
  if (!(bounds.w > 0 && bounds.h > 0)) return false;
  const int x0 = static_cast<int>(std::floor(bounds.x));
  const int y0 = static_cast<int>(std::floor(bounds.y));
  const int x1 = static_cast<int>(std::ceil(bounds.x + bounds.w));
  const int y1 = static_cast<int>(std::ceil(bounds.y + bounds.h));
  for (const Occluder& o : _occluders) {
    if (_item && o.index <= _index) continue;
    if (o.x0 <= x0 && o.y0 <= y0 && o.x1 >= x1 && o.y1 >= y1) {
      ++_counts.hidden;
      return true;
    }
  }
  return false;
}

void Renderer::Present() {
  SDL_RenderPresent(_sdl);
}

bool Renderer::ReadLogicalFrame(std::uint32_t format, void* pixels, int pitch, std::string& error) {
  if (!_lastScene) {
    error = "no frame has been drawn to capture";
    return false;
  }
  int outW = 0;
  int outH = 0;
  SDL_GetRendererOutputSize(_sdl, &outW, &outH);
  int read = -1;
  if (!SDL_RenderGetWindow(_sdl) && outW == _width && outH == _height) {
    // A memory surface of the logical size still holds the frame.
    read = SDL_RenderReadPixels(_sdl, nullptr, format, pixels, pitch);
  } else {
    // A window shows its frame at its own size, and its back buffer is gone once presented: the scene
    // is drawn again at the logical size. Labels get textures of that size for this frame only.
    if (!_target)
      _target = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
    if (_target && SDL_SetRenderTarget(_sdl, _target) == 0) {
      std::unordered_map<const void*, CachedText> windowTexts;
      std::swap(windowTexts, _texts);
      const FrameCounts counts = _counts;
      const View view = _view;
      _capturing = true;
      const bool settling = _settling;
      DrawFrame(*_lastScene, BuildDrawList(*_lastScene), View{}, _width, _height);
      _settling = settling;
      _capturing = false;
      read = SDL_RenderReadPixels(_sdl, nullptr, format, pixels, pitch);
      SDL_SetRenderTarget(_sdl, nullptr);
      for (auto& [key, entry] : _texts)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
      std::swap(windowTexts, _texts);
      _counts = counts;
      _view = view;
    }
  }
  if (read != 0) {
    error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool Renderer::SavePng(const std::string& path, std::string& error) {
  Texture picture;
  return Grab(picture, error) && WritePngFile(picture, path, error);
}

bool Renderer::Grab(Texture& into, std::string& error) {
  into.width = _width;
  into.height = _height;
  into.rgba.resize(static_cast<std::size_t>(_width) * _height * 4);
  ++into.version;
  return ReadLogicalFrame(SDL_PIXELFORMAT_RGBA32, into.rgba.data(), _width * 4, error);
}

RectF Renderer::RawImageRect(const DrawItem& item) {
  const auto& raw = static_cast<const RawImage&>(*item.component);
  RectF dst = item.rect;
  const Texture* pixels = raw.texture.get();
  if (raw.fitHeight && Ready(pixels)) {
    dst.w = item.rect.h * static_cast<float>(pixels->width) / static_cast<float>(pixels->height);
    dst.x = item.rect.x + (item.rect.w - dst.w) / 2;
  }
  return dst;
}

void Renderer::DrawImage(const DrawItem& item) {
  const auto& image = static_cast<const Image&>(*item.component);
  float alpha = item.alpha * (item.dimmed ? kDimmedAlpha : 1.f);
  Color color = image.color;
  color.a = Scaled(color.a, alpha);
  if (color.a == 0 && (!image.gradientBottom || image.gradientBottom->a == 0)) return;
  RectF rect = FilledPart(image, item.rect);
  if (rect.w <= 0 || rect.h <= 0) return;
  if (!image.sprite.empty()) {
    if (const SvgSprite* sprite = _sprites.Find(image.sprite)) {
      DrawSprite(image.sprite, *sprite, rect, &image, image.color, alpha,
                 image.shadow ? kShadowOffset * item.scale : 0.f);
    } else if (Covered(rect)) {
      return;
    } else if (SDL_Texture* bitmap = Bitmap(image.sprite)) {
      SDL_SetTextureColorMod(bitmap, image.color.r, image.color.g, image.color.b);
      SDL_SetTextureAlphaMod(bitmap, Scaled(image.color.a, alpha));
      SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
      SDL_RenderCopyF(_sdl, bitmap, nullptr, &dst);
    }
    return;
  }
  float radius = std::min(image.cornerRadius * item.scale, std::min(rect.w, rect.h) / 2);
  // Edges are anti-aliased a pixel out; a stroke reaches half its width beyond the rectangle.
  if (Covered(Inflated(rect, 1 + (image.outlineWidth > 0 ? image.outlineWidth * item.scale / 2 : 0)))) return;
  if (image.gradientBottom) {
    Color bottom = *image.gradientBottom;
    bottom.a = Scaled(bottom.a, alpha);
    _painter.VerticalGradient(rect, color, bottom);
  } else if (image.outlineWidth > 0) {
    _painter.StrokeRoundedRect(rect, radius, image.outlineWidth * item.scale, color);
  } else if (radius > 0.5f) {
    _painter.FillRoundedRect(rect, radius, color);
  } else {
    _painter.FillRect(rect, color);
  }
  // A control that cannot act is striped as well as dimmed, so it shows without telling colours apart.
  if (const Button* button = item.dimmed ? item.object->GetComponent<Button>() : nullptr;
      button && button->enabled && !button->interactable && !image.gradientBottom && image.outlineWidth <= 0)
    DrawHatch(rect, radius, item.scale, item.alpha);
}

void Renderer::DrawHatch(RectF rect, float radius, float scale, float alpha) {
  // Inside the straight part of the rounded shape, where every height is filled.
  const bool wide = rect.w >= rect.h;
  RectF inner = wide ? RectF{rect.x + radius, rect.y, rect.w - 2 * radius, rect.h}
                     : RectF{rect.x, rect.y + radius, rect.w, rect.h - 2 * radius};
  if (inner.w <= 1 || inner.h <= 1) return;
  const float gap = kHatchGap * scale;
  const float width = kHatchWidth * scale;
  const Color colour = Color{255, 255, 255, kHatchAlpha}.WithAlpha(alpha);
  const float x0 = inner.x;
  const float x1 = inner.x + inner.w;
  const float top = inner.y;
  const float h = inner.h;
  // Bands at 45 degrees, each clipped to the inner rectangle's sides.
  for (float c = x0 - h; c < x1; c += gap) {
    const Vec2 band[4] = {{c, top}, {c + width, top}, {c + width + h, top + h}, {c + h, top + h}};
    std::vector<Vec2> piece(band, band + 4);
    for (int side = 0; side < 2 && !piece.empty(); ++side) {
      auto inside = [&](Vec2 p) { return side == 0 ? p.x >= x0 : p.x <= x1; };
      const float edge = side == 0 ? x0 : x1;
      std::vector<Vec2> kept;
      for (std::size_t i = 0; i < piece.size(); ++i) {
        Vec2 a = piece[i];
        Vec2 b = piece[(i + 1) % piece.size()];
        if (inside(a)) kept.push_back(a);
        if (inside(a) != inside(b)) {
          const float t = (edge - a.x) / (b.x - a.x);
          kept.push_back({edge, a.y + t * (b.y - a.y)});
        }
      }
      piece = std::move(kept);
    }
    _painter.FillPolygon(piece, colour);
  }
}

namespace {
int LineWidth(FontStack& fonts, int pixels, bool bold, const std::string& s) {
  return std::max(0, fonts.Width(s, pixels, bold));
}

// Word wrap by measuring, so the line limit can end the last line with an ellipsis.
std::vector<std::string> WrapLines(FontStack& font, int pixels, bool bold, const std::string& text,
                                   int wrapWidth, int maxLines, bool& truncated) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  truncated = false;
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of(" \n", pos);
    std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && LineWidth(font, pixels, bold, candidate) > wrapWidth) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    if (end != std::string::npos && text[end] == '\n') {
      lines.push_back(line);
      line.clear();
    }
    if (maxLines > 0 && static_cast<int>(lines.size()) >= maxLines) {
      truncated = true;
      break;
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  if (!truncated && !line.empty()) lines.push_back(line);
  if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines) {
    lines.resize(static_cast<std::size_t>(maxLines));
    truncated = true;
  }
  if (truncated && !lines.empty()) {
    std::string& last = lines.back();
    while (!last.empty() && LineWidth(font, pixels, bold, last + "…") > wrapWidth) Utf8PopBack(last);
    last += "…";
  }
  return lines;
}
}  // namespace

SDL_Surface* Renderer::RenderLines(int pixels, bool bold, const std::string& text, int wrapWidth,
                                   int maxLines, Text::Align align) {
  if (wrapWidth <= 0) return _stack.RenderLine(text, pixels, bold);
  bool truncated = false;
  std::vector<std::string> lines = WrapLines(_stack, pixels, bold, text, wrapWidth, maxLines, truncated);
  // A centred block is wrapped as narrow as its line count allows, so its lines come out even and the
  // last never holds a lone word.
  if (align == Text::Align::Center && !truncated && lines.size() >= 2) {
    int low = 1;
    int high = wrapWidth;
    while (low < high) {
      int mid = (low + high) / 2;
      bool cut = false;
      if (WrapLines(_stack, pixels, bold, text, mid, maxLines, cut).size() <= lines.size() && !cut)
        high = mid;
      else
        low = mid + 1;
    }
    lines = WrapLines(_stack, pixels, bold, text, high, maxLines, truncated);
  }
  if (lines.empty()) lines.push_back(" ");
  int lineHeight = TTF_FontLineSkip(_stack.Main(pixels, bold));
  int maxWidth = 1;
  std::vector<SDL_Surface*> rendered;
  for (const auto& l : lines) {
    SDL_Surface* s = _stack.RenderLine(l, pixels, bold);
    rendered.push_back(s);
    if (s) maxWidth = std::max(maxWidth, s->w);
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, maxWidth, lineHeight * static_cast<int>(lines.size()),
                                                    32, SDL_PIXELFORMAT_RGBA32);
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    if (!rendered[i]) continue;
    if (out) {
      SDL_SetSurfaceBlendMode(rendered[i], SDL_BLENDMODE_NONE);
      int x = align == Text::Align::Center ? (maxWidth - rendered[i]->w) / 2
              : align == Text::Align::End  ? maxWidth - rendered[i]->w
                                           : 0;
      SDL_Rect dst{x, static_cast<int>(i) * lineHeight, rendered[i]->w, rendered[i]->h};
      SDL_BlitSurface(rendered[i], nullptr, out, &dst);
    }
    SDL_FreeSurface(rendered[i]);
  }
  return out;
}

Renderer::CachedText& Renderer::TextFor(const Text& label, int pixels, int wrapWidth, int fitWidth) {
  CachedText& entry = _texts[&label];
  entry.lastUsed = _frame;
  bool same = entry.texture && entry.text == label.text && entry.pixels == pixels &&
              entry.bold == label.bold && entry.wrapWidth == wrapWidth && entry.maxLines == label.maxLines &&
              entry.fitWidth == fitWidth && entry.align == label.horizontal;
  if (same) return entry;
  if (entry.texture) SDL_DestroyTexture(entry.texture);
  entry = {label.text, pixels, label.bold, wrapWidth, label.maxLines,  fitWidth,
           nullptr,    0,      0,          _frame,    label.horizontal};
  if (!_stack.Main(pixels, label.bold)) return entry;
  int measured = fitWidth > 0 ? _stack.Width(label.text, pixels, label.bold) : 0;
  if (fitWidth > 0 && measured > fitWidth) {
    pixels = std::max(kMinTextPixels, pixels * fitWidth / measured);
    if (!_stack.Main(pixels, label.bold)) return entry;
  }
  SDL_Surface* surface =
      RenderLines(pixels, label.bold, label.text, wrapWidth, label.maxLines, label.horizontal);
  if (!surface) return entry;
  entry.texture = SDL_CreateTextureFromSurface(_sdl, surface);
  entry.width = surface->w;
  entry.height = surface->h;
  SDL_FreeSurface(surface);
  if (entry.texture) {
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeNearest);  // drawn pixel for pixel
  }
  ++_rasterisations;
  return entry;
}

void Renderer::DrawText(const DrawItem& item) {
  const auto& label = static_cast<const Text&>(*item.component);
  if (label.text.empty()) return;
  int pixels = std::max(kMinTextPixels, static_cast<int>(std::lround(label.fontSize * item.scale)));
  int wrap = label.wrap ? static_cast<int>(item.rect.w) : 0;
  int fit = label.shrinkToFit && !label.wrap ? static_cast<int>(item.rect.w) : 0;
  CachedText& entry = TextFor(label, pixels, wrap, fit);
  if (!entry.texture) return;
  float alpha = item.alpha * (item.dimmed ? kDimmedAlpha : 1.f);
  float x = item.rect.x;
  if (label.horizontal == Text::Align::Center) x = item.rect.x + (item.rect.w - entry.width) / 2;
  if (label.horizontal == Text::Align::End) x = item.rect.x + item.rect.w - entry.width;
  float y = item.rect.y;
  if (label.vertical == Text::Align::Center) y = item.rect.y + (item.rect.h - entry.height) / 2;
  if (label.vertical == Text::Align::End) y = item.rect.y + item.rect.h - entry.height;
  SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(entry.width),
                static_cast<float>(entry.height)};
  const float shadowOffset = label.shadow ? kShadowOffset * item.scale : 0.f;
  const float reach = label.shadow ? std::round(kOutlineWidth * item.scale) + 1 : 0.f;
  if (Covered({dst.x - reach, dst.y - reach, dst.w + shadowOffset + 2 * reach + 1,
               dst.h + shadowOffset + 2 * reach + 1}))
    return;
  if (label.shadow) {
    SDL_FRect shadow = dst;
    shadow.x += shadowOffset;
    shadow.y += shadowOffset;
    SDL_SetTextureColorMod(entry.texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(entry.texture, Scaled(kShadowAlpha, alpha * label.color.a / 255.f));
    SDL_RenderCopyF(_sdl, entry.texture, nullptr, &shadow);
    const float w = std::max(1.f, std::round(kOutlineWidth * item.scale));
    SDL_SetTextureAlphaMod(entry.texture, Scaled(kOutlineAlpha, alpha * label.color.a / 255.f));
    for (Vec2 d : {Vec2{-w, 0}, Vec2{w, 0}, Vec2{0, -w}, Vec2{0, w}, Vec2{-w, -w}, Vec2{w, w}, Vec2{-w, w},
                   Vec2{w, -w}}) {
      SDL_FRect ring{dst.x + d.x, dst.y + d.y, dst.w, dst.h};
      SDL_RenderCopyF(_sdl, entry.texture, nullptr, &ring);
    }
  }
  SDL_SetTextureColorMod(entry.texture, label.color.r, label.color.g, label.color.b);
  SDL_SetTextureAlphaMod(entry.texture, Scaled(label.color.a, alpha));
  SDL_RenderCopyF(_sdl, entry.texture, nullptr, &dst);
}

void Renderer::DrawRawImage(const DrawItem& item) {
  const auto& raw = static_cast<const RawImage&>(*item.component);
  float alpha = item.alpha;
  const Texture* pixels = raw.texture.get();
  if (!pixels) {
    Color c = raw.color;
    c.a = Scaled(c.a, alpha);
    if (!Covered(Inflated(item.rect, 1))) _painter.FillRect(item.rect, c);
    return;
  }
  // A texture still waiting for its first picture (a clip being prepared) lets what is behind show, and
  // tells its producer the height it will be shown at, so that even the first pictures are no larger.
  if (!Ready(pixels)) {
    if (!_capturing && !_picturesAtOwnSize && raw.texture->shownHeight <= 0 && !Covered(item.rect)) {
      raw.texture->shownWidth = 0;
      raw.texture->shownHeight = static_cast<int>(std::lround(item.rect.h));
    }
    return;
  }
  const RectF at = RawImageRect(item);
  // Hidden, it is not even uploaded.
  if (Covered(at)) return;
  // Its producer may deliver the next pictures at the size shown: fewer pixels to upload and no scaling.
  if (!_capturing) {
    raw.texture->shownWidth = _picturesAtOwnSize ? 0 : static_cast<int>(std::lround(at.w));
    raw.texture->shownHeight = _picturesAtOwnSize ? 0 : static_cast<int>(std::lround(at.h));
  }
  SDL_FRect dst{at.x, at.y, at.w, at.h};
  CachedTexture& entry = _textures[&raw];
  entry.lastUsed = _frame;
  if (!entry.texture || entry.width != pixels->width || entry.height != pixels->height) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                      pixels->width, pixels->height);
    entry.width = pixels->width;
    entry.height = pixels->height;
    entry.version = ~0ull;
    if (entry.texture) SDL_GetTextureScaleMode(entry.texture, &entry.scaled);
  }
  if (!entry.texture) return;
  if (entry.version != pixels->version) {
    SDL_UpdateTexture(entry.texture, nullptr, pixels->rgba.data(), pixels->width * 4);
    entry.version = pixels->version;
  }
  const std::uint8_t alphaMod = Scaled(raw.color.a, alpha);
  SDL_SetTextureColorMod(entry.texture, raw.color.r, raw.color.g, raw.color.b);
  SDL_SetTextureAlphaMod(entry.texture, alphaMod);
  // A picture without alpha, not faded, is copied rather than blended: the same pixels for less work.
  SDL_SetTextureBlendMode(entry.texture,
                          pixels->opaque && alphaMod == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Filtered only where it is scaled (in the window a clip is usually shown at its own size).
  const bool ownSize = std::fabs(dst.w - static_cast<float>(pixels->width)) < 0.5f &&
                       std::fabs(dst.h - static_cast<float>(pixels->height)) < 0.5f;
  SDL_SetTextureScaleMode(entry.texture, ownSize ? SDL_ScaleModeNearest : entry.scaled);
  // On whole pixels at its own size it is copied as it is, leaving out what is drawn over later.
  if (dst.w == static_cast<float>(pixels->width) && dst.h == static_cast<float>(pixels->height) &&
      dst.x == std::round(dst.x) && dst.y == std::round(dst.y))
    _painter.CopyPixels(entry.texture,
                        {static_cast<int>(dst.x), static_cast<int>(dst.y), pixels->width, pixels->height});
  else
    SDL_RenderCopyF(_sdl, entry.texture, nullptr, &dst);
}

void Renderer::DrawParticles(Scene& scene, const DrawItem& item) {
  const auto& ps = static_cast<const ParticleSystem&>(*item.component);
  const SvgSprite* sprite = ps.sprite.empty() ? nullptr : _sprites.Find(ps.sprite);
  for (const auto& p : ps.Particles()) {
    float t = p.life > 0 ? p.age / p.life : 1;
    float alpha = item.alpha * (t < 0.6f ? 1.f : 1 - (t - 0.6f) / 0.4f);
    float size = p.size * (ps.shrink ? 1 - 0.6f * t : 1.f) * _view.scale;
    Vec2 at = scene.camera.WorldToScreenPoint({p.position.x, p.position.y, 0});
    at = {at.x * _view.scale + _view.x, at.y * _view.scale + _view.y};
    Color c = p.color;
    if (sprite) {
      DrawSprite(ps.sprite, *sprite, {at.x - size / 2, at.y - size / 2, size, size}, nullptr, c, alpha);
    } else {
      c.a = Scaled(c.a, alpha);
      _painter.FillCircle(at, size / 2, c);
    }
  }
}

void Renderer::DrawSprite(const std::string& name, const SvgSprite& sprite, RectF dst, const void* owner,
                          Color tint, float alpha, float shadowOffset) {
  if (sprite.width <= 0 || sprite.height <= 0 || !Finite(dst) || !(dst.w > 0 && dst.h > 0)) return;
  const RectF fitted = Fit(sprite, dst);
  // Larger than any screen is a runaway size (a broken animation): skipped, as a texture, or the software
  // renderer's scaling surface, would take gigabytes.
  if (std::max(fitted.w, fitted.h) > static_cast<float>(kLargestSprite)) return;
  if (Covered(Inflated(fitted, shadowOffset + 1))) return;
  const int width = std::max(1, static_cast<int>(std::lround(fitted.w)));
  const int height = std::max(1, static_cast<int>(std::lround(fitted.h)));
  // An image at rest (its size as in the frame before, or seen for the first time) gets a texture of its
  // exact size, drawn pixel for pixel; one whose size is changing and every particle take a ladder size.
  bool settled = _capturing;
  if (owner && !_capturing) {
    SpriteSize& last = _spriteSizes[owner];
    settled = last.lastUsed == 0 || (last.width == width && last.height == height);
    last = {width, height, _frame};
  }
  const SpriteCache::Picture* picture = nullptr;
  SDL_FRect at{fitted.x, fitted.y, fitted.w, fitted.h};
  if (settled) {
    picture = _spriteCache.Get(name, width, height);
    if (picture) {
      at = {std::round(fitted.x + (fitted.w - picture->width) / 2),
            std::round(fitted.y + (fitted.h - picture->height) / 2), static_cast<float>(picture->width),
            static_cast<float>(picture->height)};
    }
  } else {
    _settling = _settling || owner != nullptr;
    const int longest = LadderSize(std::max(fitted.w, fitted.h));
    picture = width >= height ? _spriteCache.Get(name, longest, std::max(1, height * longest / width))
                              : _spriteCache.Get(name, std::max(1, width * longest / height), longest);
  }
  if (!picture) return;
  // A settled picture is drawn pixel for pixel, an animating one scaled down from its ladder size.
  SDL_SetTextureScaleMode(picture->texture, settled ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (shadowOffset > 0) {
    SDL_FRect shadow{at.x + std::round(shadowOffset), at.y + std::round(shadowOffset), at.w, at.h};
    SDL_SetTextureColorMod(picture->texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(picture->texture, Scaled(kShadowAlpha, alpha));
    SDL_RenderCopyF(_sdl, picture->texture, nullptr, &shadow);
  }
  // A mask takes the tint's colour; a coloured picture keeps its own and takes only the tint's alpha.
  const Color color = picture->mask ? tint : Color{255, 255, 255, tint.a};
  SDL_SetTextureColorMod(picture->texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(picture->texture, Scaled(color.a, alpha));
  SDL_RenderCopyF(_sdl, picture->texture, nullptr, &at);
}

SDL_Texture* Renderer::Bitmap(const std::string& path) {
  auto it = _bitmaps.find(path);
  if (it != _bitmaps.end()) return it->second;
  // Picture files (thumbnails) load once; a file that cannot be read draws nothing.
  SDL_Texture* texture = nullptr;
  if (path.ends_with(".png") || path.ends_with(".jpg")) {
    if (SDL_Surface* surface = IMG_Load(path.c_str())) {
      texture = SDL_CreateTextureFromSurface(_sdl, surface);
      SDL_FreeSurface(surface);
    }
  }
  _bitmaps[path] = texture;
  return texture;
}

void Renderer::DropSceneCaches() {
  for (auto& [key, entry] : _texts)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  for (auto& [key, entry] : _textures)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  _texts.clear();
  _textures.clear();
  // Keyed by the old scene's objects, whose addresses the new scene may reuse.
  _spriteSizes.clear();
}

void Renderer::Evict() {
  if (_frame % 60 != 0) return;
  for (auto it = _texts.begin(); it != _texts.end();) {
    if (_frame - it->second.lastUsed > kEvictAfterFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = _texts.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (_frame - it->second.lastUsed > kEvictAfterFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(_spriteSizes,
                [&](const auto& entry) { return _frame - entry.second.lastUsed > kEvictAfterFrames; });
}

}  // namespace plk
