#pragma once

#include <string>

#include "platform/core/Texture.h"

namespace plk {

// Takes a picture of the last frame shown (sharing, screenshots).
class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Writes the last drawn frame as a 24-bit RGB PNG at the logical size, replacing `path` whole (a
  // crash leaves the old file or the new one); false with a message when there is none or writing failed.
  virtual bool SavePng(const std::string& path, std::string& error) = 0;
  // The same frame's pixels, for showing it in the game; false with a message when there is none.
  virtual bool Grab(Texture& into, std::string& error) = 0;
  // Writes a grabbed picture as SavePng writes the frame. It touches nothing but its arguments and what
  // the capture holds for it alone, so it runs on a worker while the main thread goes on.
  virtual bool WritePng(const Texture& picture, const std::string& path, std::string& error) = 0;
};

}  // namespace plk
