#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/ScreenCapture.h"

namespace plk {

// Screen capture for runs that draw nothing: remembers the paths asked for and writes no file; the
// picture it hands out is plain grey, of `pictureSize` (none while that is 0 × 0).
class CaptureRecorder : public ScreenCapture {
 public:
  bool SavePng(const std::string& path, std::string&) override {
    saved.push_back(path);
    return true;
  }

  bool Grab(Texture& into, std::string& error) override {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
      error = "nothing is drawn in this run";
      return false;
    }
    into.width = pictureWidth;
    into.height = pictureHeight;
    into.rgba.assign(static_cast<std::size_t>(pictureWidth) * pictureHeight * 4, 128);
    ++into.version;
    return true;
  }

  // From a worker: the share waits for it before anyone reads `saved`.
  bool WritePng(const Texture& picture, const std::string& path, std::string& error) override {
    if (picture.width <= 0 || picture.height <= 0) {
      error = "the picture is empty";
      return false;
    }
    std::lock_guard lock(_mutex);
    saved.push_back(path);
    return true;
  }

  std::vector<std::string> saved;
  int pictureWidth = 0;
  int pictureHeight = 0;

 private:
  std::mutex _mutex;
};

}  // namespace plk
