/*
 * Captures a scene by drawing it into memory on demand. Saving and grabbing both go through
 * DrawNow, which rebuilds surface and renderer when the screen size changes and redraws when the
 * scene's serial or frame count differs from the last drawing. WritePng encodes the picture it is
 * given and draws nothing.
 */
#include "platform/render/OffscreenCapture.h"

#include "platform/core/Scene.h"
#include "platform/render/PngFile.h"

namespace plk {

OffscreenCapture::OffscreenCapture(const SpriteLibrary& sprites, std::function<Scene*()> scene)
    : _sprites(sprites), _scene(std::move(scene)) {}

OffscreenCapture::~OffscreenCapture() {
  _renderer.reset();  // before the surface it draws into
}

// Null means failure, with `error` set; otherwise the renderer stays owned here, and a later
// change of size destroys it.
Renderer* OffscreenCapture::DrawNow(std::string& error) {
  Scene* scene = _scene ? _scene() : nullptr;
  if (!scene) {
    error = "there is no scene to capture";
    return nullptr;
  }
  if (!_renderer || _width != scene->screen.width || _height != scene->screen.height) {
    // Goes before the target it draws into is replaced; if opening then fails it stays null, so
    // the next capture tries again.
    _renderer.reset();
    _target = std::make_unique<Offscreen>();
    if (!_target->Open(scene->screen.width, scene->screen.height, error)) {
      _target.reset();
      return nullptr;
    }
    _drawnSerial = 0;
    _width = scene->screen.width;
    _height = scene->screen.height;
    _renderer = std::make_unique<Renderer>(_target->Renderer(), _width, _height, _sprites,
                                           Renderer::FindSystemFonts());
  }
  // A second capture of the same frame (the file, then the preview) reads the picture already drawn.
  if (_drawnSerial != scene->Serial() || _drawnFrame != scene->FrameCount()) {
    _renderer->Draw(*scene);
    _drawnSerial = scene->Serial();
    _drawnFrame = scene->FrameCount();
  }
  return _renderer.get();
}

bool OffscreenCapture::SavePng(const std::string& path, std::string& error) {
  Renderer* renderer = DrawNow(error);
  return renderer && renderer->SavePng(path, error);
}

bool OffscreenCapture::Grab(Texture& into, std::string& error) {
  Renderer* renderer = DrawNow(error);
  return renderer && renderer->Grab(into, error);
}

bool OffscreenCapture::WritePng(const Texture& picture, const std::string& path, std::string& error) {
  return WritePngFile(picture, path, error);
}

}  // namespace plk
