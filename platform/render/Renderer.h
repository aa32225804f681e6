#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/DrawList.h"
#include "platform/core/Text.h"
#include "platform/render/FontStack.h"
#include "platform/render/Painter.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteLibrary.h"

namespace plk {

class Scene;
class Text;
struct Texture;

// Draws a scene's draw list with SDL: sprites (SVG pictures) from textures rasterised once per size,
// rectangles, circles and gradients through the painter, text through SDL_ttf with one cached texture
// per label (rebuilt only when its string or look changes), raw images from their pixels. A frame is drawn
// straight at the output's size (the window's), the logical screen scaled to fit and letterboxed, and
// nothing that an opaque element above covers is drawn. A screenshot draws the scene again at the logical
// size into a target texture and reads that.
class Renderer {
 public:
  struct Fonts {
    std::string regular;
    std::string bold;
  };

  Renderer(SDL_Renderer* sdl, int width, int height, const SpriteLibrary& sprites, Fonts fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // What the last frame drew: elements drawn and elements left out because something opaque above
  // covers them (for tests).
  struct FrameCounts {
    int drawn = 0;
    int hidden = 0;
    bool background = false;
  };

  // Draws the scene on the main camera's background colour, at the size of the renderer's output.
  void Draw(Scene& scene);
  // Draws as Draw does unless the frame would come out as the last one did (the same elements, places,
  // looks, pictures and output size); false when it drew nothing, so the last frame can stay on show.
  bool DrawIfChanged(Scene& scene);
  // The output lost its picture (the window was exposed or resized): the next frame is drawn.
  void Invalidate() { _signature = 0; }
  // Shows the frame drawn (the window).
  void Present();
  // Writes the last drawn scene as a 24-bit RGB PNG at the logical size, replacing `path` whole; false
  // with a message on failure (an earlier file stays as it was). The scene drawn last must still exist
  // (see ForgetScene).
  bool SavePng(const std::string& path, std::string& error);
  // The last drawn scene's pixels at the logical size.
  bool Grab(Texture& into, std::string& error);
  // The scene drawn last is about to go (a reload): a screenshot waits for the next frame.
  void ForgetScene() { _lastScene = nullptr; }
  // Raw images tell their producers the size they are shown at (see Texture), unless this is on: then
  // they ask for pictures at their own size, so a capture at the logical size is as sharp as they are
  // (a run that ends in a screenshot).
  void KeepPicturesAtOwnSize(bool on) { _picturesAtOwnSize = on; }
  const FrameCounts& LastFrame() const { return _counts; }
  // Text textures made since start (for tests of the label cache).
  int TextRasterisations() const { return _rasterisations; }
  // Textures held for the scene's labels and images (for leak checks).
  int SceneTextures() const { return static_cast<int>(_texts.size() + _textures.size()); }
  // Sprite textures made since start (for tests of the sprite cache).
  int SpriteRasterisations() const { return _spriteCache.Rasterisations(); }

  // The usual font files on Debian, in order of preference; empty members when none is present.
  static Fonts FindSystemFonts();

 private:
  // Reads the last drawn scene at the logical size in `format`, drawing it again when the output is a
  // window or of another size.
  bool ReadLogicalFrame(std::uint32_t format, void* pixels, int pitch, std::string& error);
  struct CachedText {
    std::string text;
    int pixels = 0;
    bool bold = false;
    int wrapWidth = 0;
    int maxLines = 0;
    // A label that shrinks to fit is rasterised below `pixels` when wider than this; 0: never.
    int fitWidth = 0;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t lastUsed = 0;
    Text::Align align = Text::Align::Start;
  };
  // The pixel size an image's sprite was last drawn at: a size that changes from frame to frame is
  // animating.
  struct SpriteSize {
    int width = 0;
    int height = 0;
    std::int64_t lastUsed = 0;
  };
  struct CachedTexture {
    std::uint64_t version = ~0ull;
    SDL_Texture* texture = nullptr;
    // How it is filtered when scaled: as SDL's hint said when it was made.
    SDL_ScaleMode scaled = SDL_ScaleModeNearest;
    int width = 0;
    int height = 0;
    std::int64_t lastUsed = 0;
  };

  // Where the logical screen lands on the output: output pixel = logical * scale + offset.
  struct View {
    float scale = 1;
    float x = 0;
    float y = 0;
  };
  // The area of an opaque element, on whole pixels, and its place in the draw list.
  struct Occluder {
    std::size_t index;
    int x0, y0, x1, y1;
  };

  // One frame of the scene at the view, into the current render target of the output's size.
  void DrawFrame(Scene& scene, std::vector<DrawItem> items, View view, int outputWidth, int outputHeight);
  // Where the logical screen lands on the output of the current render target, and that output's size.
  View ViewOfOutput(int& width, int& height) const;
  // A hash of everything that decides how the frame looks; 0 when it must be drawn whatever it is
  // (particles in flight).
  std::uint64_t Signature(const Scene& scene, const std::vector<DrawItem>& items, View view, int width,
                          int height) const;
  void FinishFrame();
  // Collects the biggest opaque areas of the draw list.
  void FindOccluders(const std::vector<DrawItem>& items);
  // The area an image or raw image paints for sure (opaque, whole pixels), or nothing.
  bool OpaqueArea(const DrawItem& item, RectF& area) const;
  // Whether what the current element draws in `bounds` (within its clip) is covered by something opaque
  // drawn after it; counts it as hidden if so.
  bool Covered(RectF bounds);
  // Gives the painter the opaque area drawn after the current element that overlaps most of `bounds`.
  // The keyboard's and the pad's focus: a ring around the control that Return or A presses.
  void DrawFocusRing(const Scene& scene, const std::vector<DrawItem>& items, View view);
  void SetHoleFor(RectF bounds);
  // The rectangle a raw image's picture is drawn into.
  static RectF RawImageRect(const DrawItem& item);
  void DrawImage(const DrawItem& item);
  // Diagonal stripes over the straight part of a rounded fill (a control that cannot act).
  void DrawHatch(RectF rect, float radius, float scale, float alpha);
  void DrawText(const DrawItem& item);
  void DrawRawImage(const DrawItem& item);
  void DrawParticles(Scene& scene, const DrawItem& item);
  // Draws the named sprite fitted into dst, keeping its proportions. owner is the image it belongs to,
  // whose size is followed from frame to frame; nullptr for a particle. alpha fades the tint's own
  // alpha; shadowOffset above zero puts a soft dark copy under it.
  void DrawSprite(const std::string& name, const SvgSprite& sprite, RectF dst, const void* owner, Color tint,
                  float alpha, float shadowOffset = 0);
  SDL_Texture* Bitmap(const std::string& path);
  CachedText& TextFor(const Text& label, int pixels, int wrapWidth, int fitWidth);
  // The lines of a wrapped label, each placed in the block as the label aligns (centred blocks also
  // balanced).
  SDL_Surface* RenderLines(int pixels, bool bold, const std::string& text, int wrapWidth, int maxLines,
                           Text::Align align);
  void Evict();
  void DropSceneCaches();

  SDL_Renderer* _sdl;
  int _width;
  int _height;
  const SpriteLibrary& _sprites;
  Fonts _fonts;
  FontStack _stack;
  Painter _painter;
  SpriteCache _spriteCache;
  // The logical-size target that screenshots are drawn into, made at the first.
  SDL_Texture* _target = nullptr;
  Scene* _lastScene = nullptr;
  // Drawing for a screenshot: animations are not followed, labels go to their own cache.
  bool _capturing = false;
  View _view;
  const DrawItem* _item = nullptr;
  std::size_t _index = 0;
  std::vector<Occluder> _occluders;
  FrameCounts _counts;
  std::uint64_t _signature = 0;
  // A picture was drawn from its animation size: the next frame draws it at its own size.
  bool _settling = false;
  bool _picturesAtOwnSize = false;
  std::unordered_map<const void*, CachedText> _texts;
  std::unordered_map<const void*, CachedTexture> _textures;
  std::unordered_map<const void*, SpriteSize> _spriteSizes;
  std::unordered_map<std::string, SDL_Texture*> _bitmaps;
  std::int64_t _frame = 0;
  int _rasterisations = 0;
  std::uint64_t _sceneSerial = 0;
};

}  // namespace plk
