#pragma once

#include <string>
#include <vector>

#include "platform/AudioOutput.h"

namespace plk {

// Sound output for headless runs and tests: plays nothing, remembers what it was asked to play.
class SilentAudio : public AudioOutput {
 public:
  bool IsOpen() const override { return false; }
  bool Play(const std::string& file) override {
    played.push_back(file);
    return true;
  }

  std::vector<std::string> played;
};

}  // namespace plk
