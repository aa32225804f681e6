#pragma once

#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "platform/core/Component.h"

namespace plk {

// The effects player (tag "AudioManager"): plays short named sounds on demand while the "Sound"
// switch of the settings is on. Each effect gets a carrier object of its own, so effects overlap.
class SoundsManager : public Component {
 public:
  std::vector<Sound> sounds;
  // The "Sound" switch as last read.
  bool isPlaying = true;
  // The carrier of the most recent effect.
  GameObject* g = nullptr;

  void Awake() override;
  // Reads the switch (default on) into isPlaying and returns it.
  bool SetVol();
  void Play(std::string_view name);
  void Stop(std::string_view name);
};

}  // namespace plk
