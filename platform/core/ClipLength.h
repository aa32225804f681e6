#pragma once

#include <string>

namespace plk {

// Seconds a WAV or Ogg Vorbis file lasts, read from its headers alone (no sound device needed);
// 0 when the file is missing or neither.
float ClipLength(const std::string& file);

}  // namespace plk
