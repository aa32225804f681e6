#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/ScreenCapture.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Renderer.h"

namespace plk {

class Scene;
class SpriteLibrary;

// Screen capture with no display: a capture draws the scene as it is into a software renderer and reads
// that picture (headless runs, so a share or --screenshot still writes a real picture). Captures within
// one frame of the scene share one drawing.
class OffscreenCapture : public ScreenCapture {
 public:
  // `scene` gives the scene to draw at the moment of the capture (null: none).
  OffscreenCapture(const SpriteLibrary& sprites, std::function<Scene*()> scene);
  ~OffscreenCapture() override;

  bool SavePng(const std::string& path, std::string& error) override;
  bool Grab(Texture& into, std::string& error) override;
  bool WritePng(const Texture& picture, const std::string& path, std::string& error) override;

 private:
  Renderer* DrawNow(std::string& error);

  const SpriteLibrary& _sprites;
  std::function<Scene*()> _scene;
  // Kept between captures of one screen size, so a second capture reuses the first one's pictures.
  std::unique_ptr<Offscreen> _target;
  std::unique_ptr<Renderer> _renderer;
  std::uint64_t _drawnSerial = 0;
  std::int64_t _drawnFrame = -1;
  int _width = 0;
  int _height = 0;
};

}  // namespace plk
