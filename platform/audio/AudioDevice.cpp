#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/RuntimeLibrary.h"

namespace plk {

namespace {

// SDL_mixer is not linked: only a window with sound uses it, and it brings a dozen libraries of its own
// (a decoder for every music format) whose loading was a fifth of every start, headless ones included.
struct Mixer {
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&Mix_LoadMUS) LoadMUS = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_PauseMusic) PauseMusic = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
  std::string failure;
};

// The library's soname, the same for every SDL_mixer 2.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

const Mixer& TheMixer() {
  static Mixer mixer;
  static std::once_flag once;
  std::call_once(once, [] {
    RuntimeLibrary library(kMixerLibrary);
    library.Bind(mixer.AllocateChannels, "Mix_AllocateChannels");
    library.Bind(mixer.CloseAudio, "Mix_CloseAudio");
    library.Bind(mixer.FreeChunk, "Mix_FreeChunk");
    library.Bind(mixer.FreeMusic, "Mix_FreeMusic");
    library.Bind(mixer.HaltChannel, "Mix_HaltChannel");
    library.Bind(mixer.HaltMusic, "Mix_HaltMusic");
    library.Bind(mixer.LoadMUS, "Mix_LoadMUS");
    library.Bind(mixer.LoadWAV_RW, "Mix_LoadWAV_RW");
    library.Bind(mixer.OpenAudio, "Mix_OpenAudio");
    library.Bind(mixer.Pause, "Mix_Pause");
    library.Bind(mixer.PauseMusic, "Mix_PauseMusic");
    library.Bind(mixer.PlayChannel, "Mix_PlayChannel");
    library.Bind(mixer.PlayMusic, "Mix_PlayMusic");
    library.Bind(mixer.Playing, "Mix_Playing");
    library.Bind(mixer.PlayingMusic, "Mix_PlayingMusic");
    library.Bind(mixer.QuerySpec, "Mix_QuerySpec");
    library.Bind(mixer.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    library.Bind(mixer.Resume, "Mix_Resume");
    library.Bind(mixer.ResumeMusic, "Mix_ResumeMusic");
    library.Bind(mixer.Volume, "Mix_Volume");
    library.Bind(mixer.VolumeMusic, "Mix_VolumeMusic");
    mixer.failure = library.Failure();
  });
  return mixer;
}

// The file is closed here rather than by SDL_mixer, which leaves it open when it cannot read the sound.
Mix_Chunk* Load(const std::string& file) {
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (!in) return nullptr;
  Mix_Chunk* chunk = TheMixer().LoadWAV_RW(in, 0);
  SDL_RWclose(in);
  return chunk;
}

// Signed 16-bit frames of `channels` samples, read at `pitch` times their rate with linear
// interpolation between neighbours.
std::vector<unsigned char> Resample(const Mix_Chunk& source, int channels, float pitch) {
  const auto* in = reinterpret_cast<const std::int16_t*>(source.abuf);
  const std::size_t frames = source.alen / (2 * static_cast<std::size_t>(channels));
  const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(frames) / pitch));
  std::vector<unsigned char> out(outFrames * 2 * static_cast<std::size_t>(channels));
  auto* samples = reinterpret_cast<std::int16_t*>(out.data());
  for (std::size_t f = 0; f < outFrames; ++f) {
    double at = static_cast<double>(f) * pitch;
    auto i = static_cast<std::size_t>(at);
    double t = at - static_cast<double>(i);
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
  TheMixer().HaltChannel(-1);
  TheMixer().HaltMusic();
  for (auto& [key, clip] : _clips)
    if (clip && clip->chunk) TheMixer().FreeChunk(clip->chunk);
  for (auto& [file, music] : _streams)
    if (music) TheMixer().FreeMusic(music);
  TheMixer().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(std::string& error) {
  if (_open) return true;
  if (const std::string& failure = TheMixer().failure; !failure.empty()) {
    error = failure;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (TheMixer().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Uint16 format = 0;
  int channels = 0;
  TheMixer().QuerySpec(&_frequency, &format, &channels);
  if (format != AUDIO_S16SYS) {
    error = "the sound device wants a sample format other than 16-bit";
    TheMixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  _frameBytes = 2 * channels;
  TheMixer().AllocateChannels(kChannels);
  _open = true;
  return true;
}

const AudioDevice::Clip* AudioDevice::Find(const std::string& file, float pitch) {
  if (!(pitch > 0.01f) || !std::isfinite(pitch)) return nullptr;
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
    clip->samples = Resample(*base->chunk, _frameBytes / 2, static_cast<float>(milli) / 1000);
    clip->chunk = TheMixer().QuickLoad_RAW(clip->samples.data(), static_cast<Uint32>(clip->samples.size()));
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
  return _streams[file] = TheMixer().LoadMUS(file.c_str());
}

int AudioDevice::StartStream(const std::string& file, float volume, float pitch, bool loop) {
  if (!_open) return 0;
  if (std::lround(pitch * 1000) != 1000) return Start(file, volume, pitch, loop);
  Mix_Music* music = FindStream(file);
  if (!music) return 0;
  // One stream at a time: a new one replaces the one playing or waiting.
  std::erase_if(_waiting, [](const Waiting& w) { return w.music != nullptr; });
  if (_paused) {
    TheMixer().HaltMusic();
    _streamVoice = ++_lastVoice;
    _waiting.push_back({_lastVoice, nullptr, volume, loop, music});
    return _lastVoice;
  }
  return BeginStream(++_lastVoice, music, volume, loop) ? _lastVoice : 0;
}

bool AudioDevice::BeginStream(int voice, Mix_Music* music, float volume, bool loop) {
  _streamVoice = 0;
  TheMixer().VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (TheMixer().PlayMusic(music, loop ? -1 : 0) != 0) return false;
  _streamVoice = voice;
  return true;
}

bool AudioDevice::Begin(int voice, Mix_Chunk* chunk, float volume, bool loop) {
  // Volume first, on a channel that is not yet playing, so the first samples come out at it.
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!TheMixer().Playing(c)) channel = c;
  if (channel < 0) return false;
  TheMixer().Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (TheMixer().PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return false;
  _owner[channel] = voice;
  return true;
}

int AudioDevice::ChannelOf(int voice) const {
  if (voice <= 0) return -1;
  auto it = std::find(_owner.begin(), _owner.end(), voice);
  return it == _owner.end() ? -1 : static_cast<int>(it - _owner.begin());
}

void AudioDevice::Stop(int voice) {
  std::erase_if(_waiting, [voice](const Waiting& w) { return w.voice == voice; });
  if (voice > 0 && voice == _streamVoice) {
    TheMixer().HaltMusic();
    _streamVoice = 0;
  }
  if (int channel = ChannelOf(voice); channel >= 0) {
    TheMixer().HaltChannel(channel);
    _owner[channel] = 0;
  }
}

bool AudioDevice::IsPlaying(int voice) const {
  for (const Waiting& w : _waiting)
    if (w.voice == voice) return true;
  if (voice > 0 && voice == _streamVoice) return TheMixer().PlayingMusic() != 0;
  int channel = ChannelOf(voice);
  return channel >= 0 && TheMixer().Playing(channel) != 0;
}

void AudioDevice::SetVolume(int voice, float volume) {
  int level = static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  for (Waiting& w : _waiting)
    if (w.voice == voice) w.volume = volume;
  if (voice > 0 && voice == _streamVoice) TheMixer().VolumeMusic(level);
  if (int channel = ChannelOf(voice); channel >= 0) TheMixer().Volume(channel, level);
}

float AudioDevice::Length(const std::string& file) {
  const Clip* clip = _open ? Find(file, 1) : nullptr;
  if (!clip) return 0;
  return static_cast<float>(clip->chunk->alen / _frameBytes) / static_cast<float>(_frequency);
}

void AudioDevice::SetPaused(bool paused) {
  if (!_open || paused == _paused) return;
  _paused = paused;
  if (paused) {
    TheMixer().Pause(-1);
    TheMixer().PauseMusic();
    return;
  }
  TheMixer().Resume(-1);
  TheMixer().ResumeMusic();
  for (const Waiting& w : _waiting) {
    if (w.music)
      BeginStream(w.voice, w.music, w.volume, w.loop);
    else
      Begin(w.voice, w.chunk, w.volume, w.loop);
  }
  _waiting.clear();
}

}  // namespace plk
