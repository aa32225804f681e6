#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Video.h"

namespace plk {

// The two save files of the data directory, "data" (the published videos) and "recordedVideos" (the
// paths of recorded clips), as the .NET binary record streams of a List of Video and a List of String.
// Decoding refuses, with a message, files that are not such lists, that would expand far beyond their
// size, or that need more memory than there is.
namespace videofile {

// The class and library a video file names its records by. A file written by another .NET program keeps
// that program's names when the game writes it back, so that the program can still open it.
struct VideoNames {
  std::string className = "Plinkora.Video";
  std::string library = "Plinkora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

  friend bool operator==(const VideoNames&, const VideoNames&) = default;
};

// A decoded video file: its records and the names it gave them.
struct VideoList {
  std::vector<Video> videos;
  VideoNames names;
};

// Empty only when memory ran out: there is nothing to write then.
std::vector<std::uint8_t> EncodeVideos(const std::vector<Video*>& videos, const VideoNames& names = {});
// The records and names of a stream; nullopt with a message when it is not a list of videos we can read.
std::optional<VideoList> DecodeVideoList(const std::vector<std::uint8_t>& bytes, std::string& error);
// The records alone.
std::optional<std::vector<Video>> DecodeVideos(const std::vector<std::uint8_t>& bytes, std::string& error);

// A null entry (a path that was never written) stays distinct from an empty string. Empty only when
// memory ran out.
std::vector<std::uint8_t> EncodePaths(const std::vector<std::optional<std::string>>& paths);
std::optional<std::vector<std::optional<std::string>>> DecodePaths(const std::vector<std::uint8_t>& bytes,
                                                                   std::string& error);

}  // namespace videofile
}  // namespace plk
