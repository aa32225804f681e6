#pragma once

#include <map>
#include <string>

#include "platform/AudioOutput.h"

struct Mix_Chunk;

namespace plk {

// The sound device. Opening may fail (no sound device); the game then runs silently. It stays open
// for the whole run, across scene reloads.
class AudioDevice : public AudioOutput {
 public:
  AudioDevice() = default;
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True when sound is available; otherwise `error` says why.
  bool Open(std::string& error);
  bool IsOpen() const override { return _open; }
  // Each file is read once and kept.
  bool Play(const std::string& file) override;

 private:
  bool _open = false;
  std::map<std::string, Mix_Chunk*> _chunks;
};

}  // namespace plk
