#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/media/Mp4Demuxer.h"

// The MP4 index reader over any bytes: it may refuse them, but must not read past them, and what it
// takes must be a track the player can use as it stands.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = [data, size](std::uint64_t at, std::size_t bytes, void* out) {
    if (at > size || bytes > size - at) return false;
    if (bytes) std::memcpy(out, data + at, bytes);
    return true;
  };
  std::string why;
  const auto track = plk::media::ReadMp4Track(read, size, why);
  if (!track) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (track->timescale == 0 || track->frameDuration <= 0 || track->width <= 0 || track->height <= 0)
    __builtin_trap();
  if (track->avcConfig.size() < 7 || track->avcConfig[0] != 1) __builtin_trap();
  if (track->samples.empty() || !track->samples.front().key) __builtin_trap();
  std::int64_t dts = track->samples.front().dts;
  for (const plk::media::Mp4Sample& s : track->samples) {
    if (s.size == 0 || s.offset > UINT64_MAX - s.size || s.dts < dts) __builtin_trap();
    dts = s.dts;
  }
  return 0;
}
