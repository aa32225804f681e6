#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AudioOutput.h"

struct Mix_Chunk;
struct _Mix_Music;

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
  // SDL_mixer's music stream, decoded as it plays; at a pitch other than 1 the file is decoded whole.
  int StartStream(const std::string& file, float volume, float pitch, bool loop) override;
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
  _Mix_Music* FindStream(const std::string& file);
  int ChannelOf(int voice) const;
  bool Begin(int voice, Mix_Chunk* chunk, float volume, bool loop);
  bool BeginStream(int voice, _Mix_Music* music, float volume, bool loop);

  bool _open = false;
  bool _paused = false;
  int _frequency = 44100;
  int _frameBytes = 4;
  // By file and pitch in thousandths; a file that failed once stays failed (null), so a missing
  // sound is not read again every time.
  std::map<std::pair<std::string, int>, std::unique_ptr<Clip>> _clips;
  std::vector<int> _owner = std::vector<int>(kChannels, 0);
  // Opened streams by file, kept like the clips (null: failed once).
  std::map<std::string, _Mix_Music*> _streams;
  // The voice the music stream plays (0: none).
  int _streamVoice = 0;
  // Voices started while paused, in order; a stream has `music` instead of `chunk`.
  struct Waiting {
    int voice;
    Mix_Chunk* chunk;
    float volume;
    bool loop;
    _Mix_Music* music = nullptr;
  };
  std::vector<Waiting> _waiting;
  int _lastVoice = 0;
};

}  // namespace plk
