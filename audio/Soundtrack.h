#pragma once

#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "platform/base/Random.h"
#include "platform/core/Component.h"

namespace plk {

class AudioSource;

// The background music: while the "Music" switch is on, whenever nothing plays it starts a track
// drawn at random; switched off, the music stops in the same frame.
class Soundtrack : public Component {
 public:
  // The tracks.
  std::vector<Sound> sounds;
  // The "Music" switch as last read.
  bool isPlaying = true;
  // Where the background music plays.
  AudioSource* a = nullptr;
  // The carrier of the most recent track started by Play.
  GameObject* g = nullptr;

  void Awake() override;
  void Update() override;
  // Reads the switch (default on); off also stops and empties the music source.
  bool SetVol();
  void GetRandomClip();
  void Play(std::string_view name);
  void Stop(std::string_view name);
  // Plays the music at this share of its own volume (1: as it is), also a track that starts later.
  void Duck(float share);
  float DuckShare() const { return _duck; }

 private:
  // A stream of its own, so the music never shifts the game's draws.
  Random _random;
  float _duck = 1;
  float _trackVolume = 1;
};

}  // namespace plk
