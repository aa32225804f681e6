/*
 * Keeps background music going on one source: each frame reads the switch again and, if that
 * source is silent, starts another track. Play works beside it, on carrier objects.
 */
#include "audio/Soundtrack.h"

#include <string>

#include "platform/core/AudioSource.h"
#include "platform/core/Scene.h"

namespace plk {

void Soundtrack::Awake() {
  _random.Seed(GetScene().NewStreamSeed());
  a = &Object().AddComponent<AudioSource>();
  // A track is minutes of samples: decoding it whole would hold up the first frame.
  a->stream = true;
  for (Sound& s : sounds) {
    AudioSource& source = Object().AddComponent<AudioSource>();
    source.clip = s.clip;
    source.volume = s.volume;
    source.pitch = s.pitch;
    source.loop = s.loop;
    s.source = &source;
  }
  isPlaying = GetScene().prefs.GetInt("Music", 1) == 1;
}

bool Soundtrack::SetVol() {
  if (GetScene().prefs.GetInt("Music", 1) == 1) {
    isPlaying = true;
    return true;
  }
  isPlaying = false;
  a->Stop();
  // The empty clip also tells Duck that there is no track to adjust.
  a->clip.clear();
  return false;
}

void Soundtrack::Update() {
  if (!SetVol()) return;
  // Also true in the first frame after the switch comes on, so music resumes with a new draw.
  if (!a->isPlaying()) GetRandomClip();
}

void Soundtrack::GetRandomClip() {
  // The scene must give at least one track; without one there is nothing to draw from.
  if (sounds.empty()) return;
  const Sound& track =
      sounds[static_cast<std::size_t>(_random.Range(0, static_cast<int>(sounds.size()) - 1))];
  a->clip = track.clip;
  // The track's own volume is kept apart from the share: 0.8 ducked to 0.5 plays at 0.4, and
  // Duck(1) gets back to 0.8.
  _trackVolume = track.volume;
  a->volume = track.volume * _duck;
  a->pitch = track.pitch;
  a->loop = track.loop;
  a->Play();
  GetScene().log.Info("random clip");
}

void Soundtrack::Duck(float share) {
  // Stored before the test, so a share set during silence or before Awake applies to the next
  // track.
  _duck = share;
  if (a && !a->clip.empty()) a->SetVolume(_trackVolume * _duck);
}

// Leaves the background source playing, and the ducking share does not apply to the carrier.
void Soundtrack::Play(std::string_view name) {
  if (!SetVol()) return;
  Sound* s = FindSoundOrWarn(GetScene(), sounds, name);
  if (!s) return;
  g = &PlayOnCarrier(*this, *s, isPlaying, "Music");
}

void Soundtrack::Stop(std::string_view name) {
  Sound* s = FindSoundOrWarn(GetScene(), sounds, name);
  if (!s) return;
  if (CarrierExists(*this, g) && s->source) s->source->Stop();
}

}  // namespace plk
