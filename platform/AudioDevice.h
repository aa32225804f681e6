#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AudioOutput.h"

struct Mix_Chunk;

namespace plk {

// The sound device on SDL_mixer. Opening may fail (no sound device); the game then runs silently. It
// stays open for the whole run, across scene reloads.
class AudioDevice : public AudioOutput {
 public:
  AudioDevice() = default;
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True when sound is available; otherwise `error` says why.
  bool Open(std::string& error);
  bool IsOpen() const override { return _open; }
  // Each file is read once per pitch and kept.
  int Start(const std::string& file, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetVolume(int voice, float volume) override;
  float Length(const std::string& file) override;
  void SetPaused(bool paused) override;

  // Voices that can sound at once.
  static constexpr int kChannels = 32;

 private:
  // A chunk at one playback rate, with the samples it plays (SDL_mixer does not own them).
  struct Clip {
    Mix_Chunk* chunk = nullptr;
    std::vector<unsigned char> samples;
  };
  const Clip* Find(const std::string& file, float pitch);
  int ChannelOf(int voice) const;
  bool Begin(int voice, Mix_Chunk* chunk, float volume, bool loop);

  bool _open = false;
  bool _paused = false;
  int _frequency = 44100;
  int _frameBytes = 4;
  // By file and pitch in thousandths; a file that failed once stays failed (null), so a missing
  // sound is not read again every time.
  std::map<std::pair<std::string, int>, std::unique_ptr<Clip>> _clips;
  std::vector<int> _owner = std::vector<int>(kChannels, 0);
  // Voices started while paused, in order.
  struct Waiting {
    int voice;
    Mix_Chunk* chunk;
    float volume;
    bool loop;
  };
  std::vector<Waiting> _waiting;
  int _lastVoice = 0;
};

}  // namespace plk
