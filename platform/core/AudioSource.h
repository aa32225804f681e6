#pragma once

#include <string>

#include "platform/core/Component.h"

namespace plk {

// A sound on a scene object: which file, how loud, at what rate, whether it repeats. It plays through
// the scene's audio output and falls silent when its object goes.
class AudioSource : public Component {
 public:
  // The sound file; empty: nothing to play.
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  // Read from its file as it plays (long music): starts at once, but only one streamed source
  // sounds at a time.
  bool stream = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Sets `volume`, also for the voice that sounds now.
  void SetVolume(float value);
  // Seconds the clip lasts at its own rate.
  float ClipLength() const;

  void OnDestroy() override { Stop(); }

 private:
  int _voice = 0;
};

}  // namespace plk
