#pragma once

#include <string>

namespace plk {

// The sound output. Opening may fail (no sound device); the game then runs silently.
class AudioDevice {
 public:
  ~AudioDevice();
  // True when sound is available; otherwise `error` says why.
  bool Open(std::string& error);
  bool IsOpen() const { return _open; }

 private:
  bool _open = false;
};

}  // namespace plk
