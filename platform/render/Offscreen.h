#pragma once

#include <SDL.h>

#include <string>

namespace plk {

// A software renderer over a memory surface: draws frames with no display at all (headless
// screenshots, rendering tests).
class Offscreen {
 public:
  ~Offscreen();
  bool Open(int width, int height, std::string& error);
  SDL_Renderer* Renderer() const { return _renderer; }

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

}  // namespace plk
