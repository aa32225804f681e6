#pragma once

#include "platform/core/ScreenCapture.h"

namespace plk {

class Renderer;

// Screen capture from the renderer that draws the game: the last frame it drew, at the logical size.
class FrameCapture : public ScreenCapture {
 public:
  // Set while a renderer draws; without one there is nothing to capture.
  Renderer* renderer = nullptr;

  bool SavePng(const std::string& path, std::string& error) override;
  bool Grab(Texture& into, std::string& error) override;
  bool WritePng(const Texture& picture, const std::string& path, std::string& error) override;
};

}  // namespace plk
