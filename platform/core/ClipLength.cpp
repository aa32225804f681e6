/*
 * Works out how long a sound file lasts without decoding its samples: the whole file is loaded,
 * its opening tag picks the WAV or Ogg reader, and unreadable, very short or unrecognised files
 * yield 0.
 */
#include "platform/core/ClipLength.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace plk {

namespace {

std::uint64_t Little(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

float WavLength(const std::vector<unsigned char>& d) {
  std::uint64_t byteRate = 0;
  for (std::size_t at = 12; at + 8 <= d.size();) {
    std::uint64_t size = Little(&d[at + 4], 4);
    if (std::memcmp(&d[at], "fmt ", 4) == 0 && at + 20 <= d.size()) byteRate = Little(&d[at + 16], 4);
    // Data bytes over bytes per second: 88200 at 44100 gives 2 seconds. The format chunk must come
    // before this one, or the rate is still 0.
    if (std::memcmp(&d[at], "data", 4) == 0)
      return byteRate ? static_cast<float>(static_cast<double>(size) / static_cast<double>(byteRate)) : 0;
    // Chunks are padded to an even length, so an odd size skips one byte more.
    at += 8 + size + (size & 1);
  }
  return 0;
}

// The rate is in the identification header of the first page; the sample count is the granule
// position of the last page.
float OggLength(const std::vector<unsigned char>& d) {
  static const unsigned char kVorbis[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  std::uint64_t rate = 0;
  for (std::size_t i = 0; i + 16 <= d.size() && i < 4096; ++i)
    if (std::memcmp(&d[i], kVorbis, sizeof kVorbis) == 0) {
      // The rate follows the seven signature bytes, a four-byte version and a one-byte channel
      // count.
      rate = Little(&d[i + 12], 4);
      break;
    }
  if (rate == 0) return 0;
  for (std::size_t i = d.size() - 14; i > 0; --i)
    if (std::memcmp(&d[i], "OggS", 4) == 0)
      return static_cast<float>(static_cast<double>(Little(&d[i + 6], 8)) / static_cast<double>(rate));
  return 0;
}

}  // namespace

float ClipLength(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also keeps `d.size() - 14` in the Ogg search from wrapping below zero.
  if (d.size() < 44) return 0;
  if (std::memcmp(d.data(), "RIFF", 4) == 0 && std::memcmp(&d[8], "WAVE", 4) == 0) return WavLength(d);
  if (std::memcmp(d.data(), "OggS", 4) == 0) return OggLength(d);
  return 0;
}

}  // namespace plk
