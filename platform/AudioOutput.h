#pragma once

#include <string>

namespace plk {

// Where the game's sounds go: the sound device in the window, a silent recorder in headless runs.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // True when sound reaches a speaker.
  virtual bool IsOpen() const = 0;
  // Plays a sound file once, over whatever plays already; false when it cannot be played.
  virtual bool Play(const std::string& file) = 0;
};

}  // namespace plk
