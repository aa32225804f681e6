#pragma once

#include <memory>
#include <string>

#include "platform/core/Texture.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"

namespace plk {

class Scene;

// Draws a scene as the game's screenshots do (the software renderer, the shipped sprites and the
// system's fonts) and reads the picture back, for tests that look at what a player would see.
class ScreenPicture {
 public:
  // False, with `error` set, when the sprites or the drawing surface cannot be had.
  bool Open(int width, int height, std::string& error);
  // The scene as it stands now.
  Texture Take(Scene& scene);

 private:
  SpriteLibrary _sprites;
  std::unique_ptr<Offscreen> _target;
  std::unique_ptr<Renderer> _renderer;
};

}  // namespace plk
