#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace plk {

class SpriteLibrary;

// Textures of the library's pictures, each rasterised once per pixel size (by SDL_image) and kept while
// it is drawn; a size not drawn for a while gives its texture back.
class SpriteCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;
    // The texture's size: the requested size fitted to the picture's proportions.
    int width = 0;
    int height = 0;
    bool mask = false;
  };

  SpriteCache(SDL_Renderer* sdl, const SpriteLibrary& library);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The named picture fitted into width x height pixels; nullptr for a name the library lacks or a
  // picture that cannot be rasterised at that size.
  const Picture* Get(std::string_view name, int width, int height);
  // Ends a frame: sizes that have not been drawn for a few seconds release their textures.
  void EndFrame();
  // Rasterisations since start (for tests of the cache).
  int Rasterisations() const { return _rasterisations; }

 private:
  struct Entry {
    Picture picture;
    std::int64_t lastUsed = 0;
  };

  SDL_Renderer* _sdl;
  const SpriteLibrary& _library;
  // By name, then by size.
  std::map<std::string, std::map<std::pair<int, int>, Entry>, std::less<>> _entries;
  std::int64_t _frame = 0;
  int _rasterisations = 0;
};

}  // namespace plk
