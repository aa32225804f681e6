/*
 * Finds entries of a sound table by name and plays one on a temporary child object, which is
 * returned to the caller. CarrierExists later tells from that object's address whether it is still
 * among the children.
 */
#include "audio/Sound.h"

#include <algorithm>

#include "platform/core/AudioSource.h"
#include "platform/core/Scene.h"

namespace plk {

Sound* FindSound(std::vector<Sound>& sounds, std::string_view name) {
  auto it = std::find_if(sounds.begin(), sounds.end(), [name](const Sound& s) { return s.name == name; });
  // Points into the caller's vector, so it holds only until that vector reallocates.
  return it == sounds.end() ? nullptr : &*it;
}

Sound* FindSoundOrWarn(Scene& scene, std::vector<Sound>& sounds, std::string_view name) {
  Sound* sound = FindSound(sounds, name);
  if (!sound) scene.log.Warning("Sound: " + std::string(name) + " not found");
  return sound;
}

GameObject& PlayOnCarrier(Component& owner, Sound& sound, bool on, const char* carrierName) {
  Scene& scene = owner.GetScene();
  // Carriers live under the player, oldest first, so a burst of the same effect cannot pile up.
  std::vector<GameObject*> same;
  for (const auto& child : owner.Object().Children()) {
    if (child->IsDestroyed() || child->name != carrierName) continue;
    auto* source = child->GetComponent<AudioSource>();
    // Compared by clip, not by entry: two entries with the same file share one limit.
    if (source && source->clip == sound.clip) same.push_back(child.get());
  }
  // Leaves room for the new carrier: with four present the first is cut, with three none. Adding
  // on the left avoids an unsigned subtraction below zero.
  for (std::size_t i = 0; i + kMaxCarriersPerClip <= same.size(); ++i) scene.DestroyImmediate(*same[i]);

  GameObject& carrier = scene.CreateObject(carrierName, &owner.Object());
  AudioSource& source = carrier.AddComponent<AudioSource>();
  // From here the entry refers to its newest carrier, no longer to the source it had before.
  sound.source = &source;
  source.clip = sound.clip;
  source.volume = on ? sound.volume : 0;
  source.pitch = sound.pitch;
  source.loop = sound.loop;
  source.Play();
  // The delay is one clip length even for a looping entry.
  scene.Destroy(carrier, source.ClipLength());
  return carrier;
}

// Compares addresses without reading through `carrier`, which may already be gone.
bool CarrierExists(const Component& owner, const GameObject* carrier) {
  if (!carrier) return false;
  for (const auto& child : owner.Object().Children())
    if (child.get() == carrier) return !child->IsDestroyed();
  return false;
}

}  // namespace plk
