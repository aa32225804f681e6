/*
 * Plays effects from its table by name, reading the switch again at each request, and remembers
 * the newest carrier.
 */
#include "audio/SoundsManager.h"

#include <string>

#include "platform/core/AudioSource.h"
#include "platform/core/Scene.h"

namespace plk {

void SoundsManager::Awake() {
  // By reference, because the new source is stored in the table entry itself.
  for (Sound& s : sounds) {
    AudioSource& source = Object().AddComponent<AudioSource>();
    source.clip = s.clip;
    source.volume = s.volume;
    source.pitch = s.pitch;
    source.loop = s.loop;
    s.source = &source;
  }
  // Only 1 means on; a missing preference reads as 1.
  isPlaying = GetScene().prefs.GetInt("Sound", 1) == 1;
}

bool SoundsManager::SetVol() {
  isPlaying = GetScene().prefs.GetInt("Sound", 1) == 1;
  return isPlaying;
}

void SoundsManager::Play(std::string_view name) {
  // With the switch off nothing is created, and an unknown name gives no warning.
  if (!SetVol()) return;
  Sound* s = FindSoundOrWarn(GetScene(), sounds, name);
  if (!s) return;
  g = &PlayOnCarrier(*this, *s, isPlaying, "Sound");
}

void SoundsManager::Stop(std::string_view name) {
  Sound* s = FindSoundOrWarn(GetScene(), sounds, name);
  if (!s) return;
  if (CarrierExists(*this, g) && s->source) s->source->Stop();
}

}  // namespace plk
