/*
 * Turns SVG text into SDL textures on demand and remembers them by name and requested size. Get
 * stamps an entry with the current frame number; EndFrame advances that number and periodically
 * destroys entries left unstamped too long. A returned pointer therefore holds only until an
 * EndFrame evicts its entry.
 */
#include "platform/render/SpriteCache.h"

#include <SDL_image.h>

#include "platform/render/SpriteLibrary.h"

namespace plk {

namespace {
// Sizes not drawn for this many frames release their textures (as labels do).
constexpr std::int64_t kEvictAfterFrames = 120;
// With a sweep every 60 frames, a texture last used in frame 10 survives frame 120 (age 110) and
// goes at 180.
constexpr std::int64_t kEvictEvery = 60;
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* sdl, const SpriteLibrary& library) : _sdl(sdl), _library(library) {}

// Must run before the SDL renderer is destroyed, as that frees its textures too.
SpriteCache::~SpriteCache() {
  for (auto& [name, sizes] : _entries)
    for (auto& [size, entry] : sizes)
      if (entry.picture.texture) SDL_DestroyTexture(entry.picture.texture);
}

const SpriteCache::Picture* SpriteCache::Get(std::string_view name, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto named = _entries.find(name);
  if (named == _entries.end()) {
    // Unknown names add no entry, so the second Find below cannot return null.
    if (!_library.Find(name)) return nullptr;
    named = _entries.emplace(std::string(name), std::map<std::pair<int, int>, Entry>{}).first;
  }
  auto [it, added] = named->second.try_emplace({width, height});
  Entry& entry = it->second;
  entry.lastUsed = _frame;
  if (added) {
    // A size that fails keeps its empty entry, so it is not tried again every frame.
    const SvgSprite& sprite = *_library.Find(name);
    entry.picture.mask = sprite.mask;
    SDL_RWops* rw = SDL_RWFromConstMem(sprite.svg.data(), static_cast<int>(sprite.svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    ++_rasterisations;
    if (surface) {
      entry.picture.texture = SDL_CreateTextureFromSurface(_sdl, surface);
      entry.picture.width = surface->w;
      entry.picture.height = surface->h;
      SDL_FreeSurface(surface);
    }
    if (entry.picture.texture) {
      SDL_SetTextureBlendMode(entry.picture.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.picture.texture, SDL_ScaleModeLinear);
    }
  }
  // Map nodes stay put, so this pointer survives later insertions.
  return entry.picture.texture ? &entry.picture : nullptr;
}

void SpriteCache::EndFrame() {
  ++_frame;
  if (_frame % kEvictEvery != 0) return;
  for (auto& [name, sizes] : _entries) {
    for (auto it = sizes.begin(); it != sizes.end();) {
      if (_frame - it->second.lastUsed > kEvictAfterFrames) {
        if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
        it = sizes.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace plk
