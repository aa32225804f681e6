#pragma once

#include <string>

namespace plk {

// Takes a picture of the last frame shown (sharing, screenshots).
class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Writes the last drawn frame as a PNG; false with a message when there is none or writing failed.
  virtual bool SavePng(const std::string& path, std::string& error) = 0;
};

}  // namespace plk
