#pragma once

#include <string>
#include <vector>

#include "platform/ScreenCapture.h"

namespace plk {

// Screen capture for runs that draw nothing: remembers the paths asked for and writes no file.
class CaptureRecorder : public ScreenCapture {
 public:
  bool SavePng(const std::string& path, std::string&) override {
    saved.push_back(path);
    return true;
  }

  std::vector<std::string> saved;
};

}  // namespace plk
