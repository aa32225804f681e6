#pragma once

#include <string>

namespace plk {

// Where the game's sounds go: the sound device in the window, a silent recorder in headless runs.
// A started sound is a voice, named by a number that is never reused (0: none).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // True when sound reaches a speaker.
  virtual bool IsOpen() const = 0;
  // Starts a sound file over whatever plays already; `pitch` changes the playback rate (2: an octave
  // up and half as long). Returns the voice, or 0 when the file cannot be played.
  virtual int Start(const std::string& file, float volume, float pitch, bool loop) = 0;
  // The same for a long sound such as music, which an output may read from its file as it plays
  // instead of decoding it whole first; one such voice sounds at a time, a new one replaces it.
  virtual int StartStream(const std::string& file, float volume, float pitch, bool loop) {
    return Start(file, volume, pitch, loop);
  }
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  // Changes how loud a voice that is already sounding plays.
  virtual void SetVolume(int voice, float volume) = 0;
  // Seconds the file lasts at its own rate; 0 when it cannot be read.
  virtual float Length(const std::string& file) = 0;
  // Holds every voice where it is (the window is hidden) or lets them go on.
  virtual void SetPaused(bool paused) = 0;

  // Plays a sound file once at full volume; false when it cannot be played.
  bool Play(const std::string& file) { return Start(file, 1, 1, false) != 0; }
};

}  // namespace plk
