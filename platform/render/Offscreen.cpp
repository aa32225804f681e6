#include "platform/render/Offscreen.h"

namespace plk {

Offscreen::~Offscreen() {
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

bool Offscreen::Open(int width, int height, std::string& error) {
  // The pixel layout of SDL's own textures, so pictures blend onto it on SDL's fast paths.
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) {
    error = std::string("cannot create an offscreen renderer: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace plk
