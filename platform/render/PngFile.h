#pragma once

#include <string>

#include "platform/core/Texture.h"

namespace plk {

// Writes `picture` (RGBA) as a 24-bit RGB PNG, encoded in memory and then written beside `path` and
// renamed over it, so a crash leaves the old file or the new one. It touches nothing but its arguments,
// so it runs on any thread (a share encodes on the job pool while the game goes on).
bool WritePngFile(const Texture& picture, const std::string& path, std::string& error);

}  // namespace plk
