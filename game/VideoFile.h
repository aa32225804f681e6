#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/Video.h"

namespace plk {

// The two save files of the data directory, "data" (the published videos) and "recordedVideos" (the
// paths of recorded clips), as the .NET binary record streams of a List of Video and a List of String.
// Decoding refuses, with a message, files that are not such lists, that hold more videos than a channel
// may, that would expand far beyond their size, or that need more memory than there is.
namespace videofile {

// The most videos a channel may hold. Each publish takes a category, five typed characters and a tap, so
// 100,000 is well over a hundred hours of doing nothing else, far past any real player's channel; it is
// also the channel the loading and memory work is measured at, and stays under what the general decoder's
// value graph may take (near 250,000), so a list the game accepts reads the same either way. Publishing
// stops here, and a file holding more is refused (and kept) rather than loaded into unbounded memory.
inline constexpr std::size_t kMostVideos = 100000;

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

// Videos are written and read directly in the layout below (the bytes the general record-stream encoder
// makes of such a list, in one pass and without building a value graph); the general decoder reads any
// other stream (a peer's shared texts, other member types or order) and refuses what is not a list of
// videos. Empty only when memory ran out: there is nothing to write then.
std::vector<std::uint8_t> EncodeVideos(const std::vector<Video*>& videos, const VideoNames& names = {});
// The same bytes into a string; false (and `out` empty) when memory ran out.
bool EncodeVideos(const std::vector<Video*>& videos, const VideoNames& names, std::string& out);
// The records and names of a stream; nullopt with a message when it is not a list of videos we can read.
std::optional<VideoList> DecodeVideoList(std::span<const std::uint8_t> bytes, std::string& error);
// The records alone.
std::optional<std::vector<Video>> DecodeVideos(std::span<const std::uint8_t> bytes, std::string& error);
inline std::optional<VideoList> DecodeVideoList(const std::vector<std::uint8_t>& bytes, std::string& error) {
  return DecodeVideoList(std::span<const std::uint8_t>(bytes), error);
}
inline std::optional<std::vector<Video>> DecodeVideos(const std::vector<std::uint8_t>& bytes,
                                                      std::string& error) {
  return DecodeVideos(std::span<const std::uint8_t>(bytes), error);
}

// The two paths on their own, for the tests and the fuzzer that hold one to the other. The direct reader
// gives nullopt, without a message, for a stream that is not in the game's own layout (or with one when
// the list is longer than kMostVideos or memory ran out); the general encoder builds the value graph and
// writes it.
std::optional<VideoList> DecodeVideoListDirect(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<VideoList> DecodeVideoListGeneral(std::span<const std::uint8_t> bytes, std::string& error);
std::vector<std::uint8_t> EncodeVideosGeneral(const std::vector<Video*>& videos,
                                              const VideoNames& names = {});

// A null entry (a path that was never written) stays distinct from an empty string. Empty only when
// memory ran out.
std::vector<std::uint8_t> EncodePaths(const std::vector<std::optional<std::string>>& paths);
std::optional<std::vector<std::optional<std::string>>> DecodePaths(std::span<const std::uint8_t> bytes,
                                                                   std::string& error);
inline std::optional<std::vector<std::optional<std::string>>> DecodePaths(
    const std::vector<std::uint8_t>& bytes, std::string& error) {
  return DecodePaths(std::span<const std::uint8_t>(bytes), error);
}

}  // namespace videofile
}  // namespace plk
