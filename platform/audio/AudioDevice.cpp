/*
 * Plays sounds and one music stream through SDL_mixer, under voice numbers that count up from 1,
 * with 0 for failure. Start takes a cached clip and puts it on a free channel; StartStream uses
 * the mixer's separate music slot. While paused, both put the voice in a waiting list, which
 * SetPaused starts on resume. Open must succeed first: until then nothing starts and lengths are
 * 0.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace plk {

namespace {

// The file is closed here rather than by SDL_mixer, which leaves it open when it cannot read the sound.
Mix_Chunk* Load(const std::string& file) {
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (!in) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(in, 0);
  SDL_RWclose(in);
  return chunk;
}

// Signed 16-bit frames of `channels` samples, read at `pitch` times their rate with linear
// interpolation between neighbours.
std::vector<unsigned char> Resample(const Mix_Chunk& source, int channels, float pitch) {
  const auto* in = reinterpret_cast<const std::int16_t*>(source.abuf);
  const std::size_t frames = source.alen / (2 * static_cast<std::size_t>(channels));
  // A higher pitch gives fewer frames: 1000 frames become 500 at pitch 2 and 2000 at pitch 0.5. An
  // empty source gives none, so the loop never computes `frames - 1` from zero.
  const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(frames) / pitch));
  std::vector<unsigned char> out(outFrames * 2 * static_cast<std::size_t>(channels));
  auto* samples = reinterpret_cast<std::int16_t*>(out.data());
  for (std::size_t f = 0; f < outFrames; ++f) {
    // At pitch 1.5, output frame 3 reads position 4.5, halfway between source frames 4 and 5.
    double at = static_cast<double>(f) * pitch;
    auto i = static_cast<std::size_t>(at);
    double t = at - static_cast<double>(i);
    // The last frame has no neighbour after it and is blended with itself.
    std::size_t next = std::min(i + 1, frames - 1);
    for (int c = 0; c < channels; ++c) {
      double a = in[i * channels + c], b = in[next * channels + c];
      samples[f * channels + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
    }
  }
  return out;
}

}  // namespace

AudioDevice::~AudioDevice() {
  if (!_open) return;
  // Everything is halted before it is freed, so the mixer is not left playing freed samples. The
  // buffers of resampled clips belong to their Clip and go later, with the map.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [key, clip] : _clips)
    if (clip && clip->chunk) Mix_FreeChunk(clip->chunk);
  for (auto& [file, music] : _streams)
    if (music) Mix_FreeMusic(music);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(std::string& error) {
  if (_open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device may run at another rate or channel count than requested, so the real values are
  // kept for Resample and Length. Both rely on two-byte samples, hence the refusal of other
  // formats.
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&_frequency, &format, &channels);
  if (format != AUDIO_S16SYS) {
    error = "the sound device wants a sample format other than 16-bit";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  _frameBytes = 2 * channels;
  Mix_AllocateChannels(kChannels);
  _open = true;
  return true;
}

const AudioDevice::Clip* AudioDevice::Find(const std::string& file, float pitch) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(pitch > 0.01f) || !std::isfinite(pitch)) return nullptr;
  // Pitches that round to the same thousandth share a clip: 1.0004 and 1 both give 1000.
  const int milli = static_cast<int>(std::lround(pitch * 1000));
  auto key = std::make_pair(file, milli);
  if (auto it = _clips.find(key); it != _clips.end()) return it->second.get();
  std::unique_ptr<Clip> clip;
  if (milli == 1000) {
    if (Mix_Chunk* chunk = Load(file)) {
      clip = std::make_unique<Clip>();
      clip->chunk = chunk;
    }
  } else if (const Clip* base = Find(file, 1)) {
    clip = std::make_unique<Clip>();
    // Uses the rounded pitch, so the samples match the key whichever pitch asked first. They are
    // made from the clip at pitch 1, where the recursion ends.
    clip->samples = Resample(*base->chunk, _frameBytes / 2, static_cast<float>(milli) / 1000);
    // The chunk points into `samples` without copying, so that vector must not change while the
    // chunk exists. Moving the unique_ptr into the map leaves the buffer where it is.
    clip->chunk = Mix_QuickLoad_RAW(clip->samples.data(), static_cast<Uint32>(clip->samples.size()));
    if (!clip->chunk) clip.reset();
  }
  return (_clips[key] = std::move(clip)).get();
}

int AudioDevice::Start(const std::string& file, float volume, float pitch, bool loop) {
  if (!_open) return 0;
  const Clip* clip = Find(file, pitch);
  if (!clip) return 0;
  // While paused a new voice waits to start with the others, so not a sample slips out before.
  if (_paused) {
    _waiting.push_back({++_lastVoice, clip->chunk, volume, loop});
    return _lastVoice;
  }
  return Begin(++_lastVoice, clip->chunk, volume, loop) ? _lastVoice : 0;
}

Mix_Music* AudioDevice::FindStream(const std::string& file) {
  if (auto it = _streams.find(file); it != _streams.end()) return it->second;
  // Opening reads no more than the file's headers; the samples are decoded as the device asks.
  return _streams[file] = Mix_LoadMUS(file.c_str());
}

int AudioDevice::StartStream(const std::string& file, float volume, float pitch, bool loop) {
  if (!_open) return 0;
  // A pitch such as 1.25 goes to Start as an ordinary clip and leaves the current stream playing.
  if (std::lround(pitch * 1000) != 1000) return Start(file, volume, pitch, loop);
  Mix_Music* music = FindStream(file);
  if (!music) return 0;
  // One stream at a time: a new one replaces the one playing or waiting.
  std::erase_if(_waiting, [](const Waiting& w) { return w.music != nullptr; });
  if (_paused) {
    // Halted now, or the replaced music would come back on resume. Taking over `_streamVoice`
    // makes the old voice read as finished at once.
    Mix_HaltMusic();
    _streamVoice = ++_lastVoice;
    _waiting.push_back({_lastVoice, nullptr, volume, loop, music});
    return _lastVoice;
  }
  return BeginStream(++_lastVoice, music, volume, loop) ? _lastVoice : 0;
}

bool AudioDevice::BeginStream(int voice, Mix_Music* music, float volume, bool loop) {
  // Cleared first, so a stream that fails to play leaves no voice behind.
  _streamVoice = 0;
  Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) return false;
  _streamVoice = voice;
  return true;
}

bool AudioDevice::Begin(int voice, Mix_Chunk* chunk, float volume, bool loop) {
  // Volume first, on a channel that is not yet playing, so the first samples come out at it.
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!Mix_Playing(c)) channel = c;
  // With every channel busy the new sound is dropped; no playing voice is cut off for it.
  if (channel < 0) return false;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return false;
  // Overwrites the voice that last used the channel, so its old number can no longer stop or
  // change the new sound.
  _owner[channel] = voice;
  return true;
}

int AudioDevice::ChannelOf(int voice) const {
  // 0 marks a channel without an owner, so looking it up would wrongly find one.
  if (voice <= 0) return -1;
  auto it = std::find(_owner.begin(), _owner.end(), voice);
  return it == _owner.end() ? -1 : static_cast<int>(it - _owner.begin());
}

void AudioDevice::Stop(int voice) {
  std::erase_if(_waiting, [voice](const Waiting& w) { return w.voice == voice; });
  if (voice > 0 && voice == _streamVoice) {
    Mix_HaltMusic();
    _streamVoice = 0;
  }
  if (int channel = ChannelOf(voice); channel >= 0) {
    Mix_HaltChannel(channel);
    _owner[channel] = 0;
  }
}

bool AudioDevice::IsPlaying(int voice) const {
  // A waiting voice counts as playing, so a sound started during a pause does not look finished.
  for (const Waiting& w : _waiting)
    if (w.voice == voice) return true;
  if (voice > 0 && voice == _streamVoice) return Mix_PlayingMusic() != 0;
  int channel = ChannelOf(voice);
  // The owner entry outlives the sound, so the mixer has to be asked as well.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void AudioDevice::SetVolume(int voice, float volume) {
  int level = static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  // The waiting entry keeps the volume as given; it is clamped when the voice begins.
  for (Waiting& w : _waiting)
    if (w.voice == voice) w.volume = volume;
  if (voice > 0 && voice == _streamVoice) Mix_VolumeMusic(level);
  if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, level);
}

float AudioDevice::Length(const std::string& file) {
  const Clip* clip = _open ? Find(file, 1) : nullptr;
  if (!clip) return 0;
  // Bytes to frames to seconds: 176400 bytes at 4 bytes a frame are 44100 frames, 1 second at
  // 44100 Hz.
  return static_cast<float>(clip->chunk->alen / _frameBytes) / static_cast<float>(_frequency);
}

void AudioDevice::SetPaused(bool paused) {
  if (!_open || paused == _paused) return;
  _paused = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
    return;
  }
  Mix_Resume(-1);
  Mix_ResumeMusic();
  // Voices start in the order they were asked for. One that finds no free channel is dropped, and
  // IsPlaying then reports false for its number.
  for (const Waiting& w : _waiting) {
    if (w.music)
      BeginStream(w.voice, w.music, w.volume, w.loop);
    else
      Begin(w.voice, w.chunk, w.volume, w.loop);
  }
  _waiting.clear();
}

}  // namespace plk
