#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Painter.h"
#include "platform/SpriteCache.h"
#include "platform/SpriteLibrary.h"
#include "platform/Text.h"

namespace plk {

class Scene;
class Text;
struct Texture;

// Draws a scene's draw list with SDL: sprites (SVG pictures) from textures rasterised once per size,
// rectangles, circles and gradients through the painter, text through SDL_ttf with one cached texture
// per label (rebuilt only when its string or look changes), raw images from their pixels. It draws into a
// logical-size target texture, which the window shows scaled and a screenshot reads back.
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

  // Draws the scene into the target texture, on the main camera's background colour.
  void Draw(Scene& scene);
  // Copies the target to the current render target (the window), letterboxed.
  void Present();
  // Writes the last drawn frame as a 24-bit RGB PNG, replacing `path` whole; false with a message on
  // failure (an earlier file stays as it was).
  bool SavePng(const std::string& path, std::string& error);
  // The last drawn frame's pixels.
  bool Grab(Texture& into, std::string& error);
  // Text textures made since start (for tests of the label cache).
  int TextRasterisations() const { return _rasterisations; }
  // Textures held for the scene's labels and images (for leak checks).
  int SceneTextures() const { return static_cast<int>(_texts.size() + _textures.size()); }
  // Sprite textures made since start (for tests of the sprite cache).
  int SpriteRasterisations() const { return _spriteCache.Rasterisations(); }

  // The usual font files on Debian, in order of preference; empty members when none is present.
  static Fonts FindSystemFonts();

 private:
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
    int width = 0;
    int height = 0;
    std::int64_t lastUsed = 0;
  };

  void DrawImage(const DrawItem& item);
  void DrawText(const DrawItem& item);
  void DrawRawImage(const DrawItem& item);
  void DrawParticles(Scene& scene, const DrawItem& item);
  // Draws the named sprite fitted into dst, keeping its proportions. owner is the image it belongs to,
  // whose size is followed from frame to frame; nullptr for a particle. alpha fades the tint's own
  // alpha; shadowOffset above zero puts a soft dark copy under it.
  void DrawSprite(const std::string& name, const SvgSprite& sprite, RectF dst, const void* owner, Color tint,
                  float alpha, float shadowOffset = 0);
  TTF_Font* Font(int pixels, bool bold);
  SDL_Texture* Bitmap(const std::string& path);
  CachedText& TextFor(const Text& label, int pixels, int wrapWidth, int fitWidth);
  // The lines of a wrapped label, each placed in the block as the label aligns (centred blocks also
  // balanced).
  SDL_Surface* RenderLines(TTF_Font* font, const std::string& text, int wrapWidth, int maxLines,
                           Text::Align align);
  void Evict();
  void DropSceneCaches();

  SDL_Renderer* _sdl;
  int _width;
  int _height;
  const SpriteLibrary& _sprites;
  Fonts _fonts;
  Painter _painter;
  SpriteCache _spriteCache;
  SDL_Texture* _target = nullptr;
  std::map<std::pair<int, bool>, TTF_Font*> _fontCache;
  std::unordered_map<const void*, CachedText> _texts;
  std::unordered_map<const void*, CachedTexture> _textures;
  std::unordered_map<const void*, SpriteSize> _spriteSizes;
  std::unordered_map<std::string, SDL_Texture*> _bitmaps;
  std::int64_t _frame = 0;
  int _rasterisations = 0;
  std::uint64_t _sceneSerial = 0;
};

}  // namespace plk
