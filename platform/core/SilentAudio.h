#pragma once

#include <string>
#include <vector>

#include "platform/core/AudioOutput.h"
#include "platform/core/ClipLength.h"

namespace plk {

// Sound output for headless runs and tests: plays nothing, remembers what it was asked to play. Its
// voices sound until they are stopped, since nothing here follows the clock.
class SilentAudio : public AudioOutput {
 public:
  struct Voice {
    std::string file;
    float volume;
    float pitch;
    bool loop;
    bool stopped = false;
  };

  bool IsOpen() const override { return false; }
  int Start(const std::string& file, float volume, float pitch, bool loop) override {
    played.push_back(file);
    voices.push_back({file, volume, pitch, loop});
    return static_cast<int>(voices.size());
  }
  void Stop(int voice) override {
    if (voice > 0 && voice <= static_cast<int>(voices.size())) voices[voice - 1].stopped = true;
  }
  bool IsPlaying(int voice) const override {
    return voice > 0 && voice <= static_cast<int>(voices.size()) && !voices[voice - 1].stopped;
  }
  void SetVolume(int voice, float volume) override {
    if (voice > 0 && voice <= static_cast<int>(voices.size())) voices[voice - 1].volume = volume;
  }
  float Length(const std::string& file) override { return ClipLength(file); }
  void SetPaused(bool on) override { paused = on; }

  // Every file started, in order.
  std::vector<std::string> played;
  // Every voice started; voice n is voices[n - 1].
  std::vector<Voice> voices;
  bool paused = false;
};

}  // namespace plk
