#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plk::media {

// One coded picture of a track: where its bytes lie and when it is decoded and shown.
struct Mp4Sample {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  std::int64_t dts = 0;  // in the track's timescale, shifted by its edit list
  std::int64_t pts = 0;
  bool key = false;
};

// An MP4 file's H.264 video track as its index describes it.
struct Mp4Track {
  std::uint32_t timescale = 0;
  std::int64_t duration = 0;       // in timescale units
  std::int64_t frameDuration = 0;  // the most common sample duration
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> avcConfig;  // the avcC record: the decoder's extradata
  std::vector<Mp4Sample> samples;       // in decode order
};

// Reads `size` bytes at `offset` into `out`; false when the file holds fewer.
using Mp4Read = std::function<bool(std::uint64_t offset, std::size_t size, void* out)>;

// Reads the index of the first video track of an MP4 file of `fileSize` bytes. Only what the game's own
// clips and recordings use is read: one H.264 track, unfragmented, with a plain edit list. Anything
// else is refused with the reason, for a general demuxer to take.
std::optional<Mp4Track> ReadMp4Track(const Mp4Read& read, std::uint64_t fileSize, std::string& why);

// The video player's reader of MP4 clips: the game's clips and recordings are all such files, and
// reading them directly spares loading libavformat and the forty-odd libraries it brings.
class Mp4Demuxer {
 public:
  Mp4Demuxer() = default;
  ~Mp4Demuxer();
  Mp4Demuxer(const Mp4Demuxer&) = delete;
  Mp4Demuxer& operator=(const Mp4Demuxer&) = delete;

  // Opens the file and reads its index; false with the reason. Opened() then tells whether the file
  // itself could be opened, and so whether another reader could try it.
  bool Open(const std::string& path, std::string& why);
  bool Opened() const { return _fd >= 0; }
  const Mp4Track& Track() const { return _track; }
  // Whether the file holds all of sample `index` (one cut short does not).
  bool Holds(std::size_t index) const;
  // Reads sample `index` into `out` (its size in bytes); false when the file does not hold it.
  bool ReadSample(std::size_t index, std::uint8_t* out) const;
  // The sample to start decoding at to show the picture at `pts`: the last key sample at or before it.
  std::size_t KeyBefore(std::int64_t pts) const;

 private:
  bool ReadAt(std::uint64_t offset, std::size_t size, void* out) const;

  int _fd = -1;
  std::uint64_t _fileSize = 0;
  Mp4Track _track;
};

}  // namespace plk::media
