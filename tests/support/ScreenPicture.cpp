/*
 * Draws a scene into an offscreen target and hands the pixels back as a texture; Open must succeed
 * before Take.
 */
#include "tests/support/ScreenPicture.h"

#include <SDL_ttf.h>

#include "platform/core/Scene.h"

namespace plk {

bool ScreenPicture::Open(int width, int height, std::string& error) {
  // SDL_ttf is started once per process; a second Open finds it running.
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = TTF_GetError();
    return false;
  }
  if (!_sprites.LoadFolder(std::string(PLINKORA_CONTENT_DIR) + "/../assets/sprites", error)) return false;
  _target = std::make_unique<Offscreen>();
  if (!_target->Open(width, height, error)) return false;
  _renderer =
      std::make_unique<Renderer>(_target->Renderer(), width, height, _sprites, Renderer::FindSystemFonts());
  return true;
}

Texture ScreenPicture::Take(Scene& scene) {
  Texture picture;
  std::string error;
  // Without a successful Open the picture comes back empty.
  if (!_renderer) return picture;
  _renderer->Draw(scene);
  _renderer->Grab(picture, error);
  return picture;
}

}  // namespace plk
