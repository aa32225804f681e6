/*
 * Plays one clip at a time through the scene's audio output, keeping the number of the voice it
 * started so that later calls reach that sound.
 */
#include "platform/core/AudioSource.h"

#include "platform/core/AudioOutput.h"
#include "platform/core/Scene.h"

namespace plk {

void AudioSource::Play() {
  AudioOutput& out = *GetScene().services.audio;
  // Silences the previous voice first; its number is overwritten below, so nothing here could stop
  // it afterwards.
  out.Stop(_voice);
  if (clip.empty())
    _voice = 0;
  else
    _voice = stream ? out.StartStream(clip, volume, pitch, loop) : out.Start(clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (_voice == 0) return;
  GetScene().services.audio->Stop(_voice);
  _voice = 0;
}

void AudioSource::SetVolume(float value) {
  volume = value;
  if (_voice != 0) GetScene().services.audio->SetVolume(_voice, value);
}

bool AudioSource::isPlaying() const {
  return _voice != 0 && GetScene().services.audio->IsPlaying(_voice);
}

float AudioSource::ClipLength() const {
  return clip.empty() ? 0 : GetScene().services.audio->Length(clip);
}

}  // namespace plk
