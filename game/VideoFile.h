#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Video.h"

namespace plk {

// The two save files of the data directory, "data" (the published videos) and "recordedVideos" (the
// paths of recorded clips), as the .NET binary record streams of a List of Video and a List of String.
namespace videofile {

std::vector<std::uint8_t> EncodeVideos(const std::vector<Video*>& videos);
// The records of a stream; nullopt with a message when it is not a list of videos we can read.
std::optional<std::vector<Video>> DecodeVideos(const std::vector<std::uint8_t>& bytes, std::string& error);

// A null entry (a path that was never written) stays distinct from an empty string.
std::vector<std::uint8_t> EncodePaths(const std::vector<std::optional<std::string>>& paths);
std::optional<std::vector<std::optional<std::string>>> DecodePaths(const std::vector<std::uint8_t>& bytes,
                                                                   std::string& error);

}  // namespace videofile
}  // namespace plk
