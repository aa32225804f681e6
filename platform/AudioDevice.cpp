#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
}  // namespace

AudioDevice::~AudioDevice() {
  if (!_open) return;
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : _chunks)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(std::string& error) {
  if (_open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  _open = true;
  return true;
}

bool AudioDevice::Play(const std::string& file) {
  if (!_open) return false;
  auto it = _chunks.find(file);
  // A file that failed once stays failed (null), so a missing sound is not read again every time.
  if (it == _chunks.end()) it = _chunks.emplace(file, Load(file)).first;
  return it->second && Mix_PlayChannel(-1, it->second, 0) >= 0;
}

}  // namespace plk
