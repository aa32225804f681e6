#pragma once

#include <string>
#include <vector>

#include "platform/core/UrlOpener.h"

namespace plk {

// Opens nothing: headless runs and tests only see which addresses the game would have opened.
class UrlRecorder : public UrlOpener {
 public:
  std::vector<std::string> opened;

 protected:
  bool Launch(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

}  // namespace plk
