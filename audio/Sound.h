#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plk {

class AudioSource;
class Component;
class GameObject;
class Scene;

// One entry of a sound player's table: a named recording and how it is played.
struct Sound {
  std::string name;
  // The sound file.
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  // The audio source that last played or was prepared for this entry.
  AudioSource* source = nullptr;
};

// The first entry of that name (exact match), or null.
Sound* FindSound(std::vector<Sound>& sounds, std::string_view name);
// The same, saying "Sound: <name> not found" on the scene's log when there is none.
Sound* FindSoundOrWarn(Scene& scene, std::vector<Sound>& sounds, std::string_view name);
// Plays `sound` once on a new carrier object under `owner`'s object, named `carrierName`, that goes
// after the clip's length; the oldest carriers of the same clip are cut so at most
// `kMaxCarriersPerClip` sound at once. `on` is the switch as last read: off plays at volume 0.
GameObject& PlayOnCarrier(Component& owner, Sound& sound, bool on, const char* carrierName);
// True while `carrier` is still one of `owner`'s carriers.
bool CarrierExists(const Component& owner, const GameObject* carrier);

inline constexpr int kMaxCarriersPerClip = 4;

}  // namespace plk
