/*
 * Turns the movie index of an MP4 file into a flat list of H.264 samples, each with its file
 * offset, size, decode time, display time and key flag. ReadMp4Track walks the top-level boxes
 * through a read callback, loads the index into memory and hands its tracks to TrackReader, which
 * parses them through bounded views. Mp4Demuxer supplies that callback from an open file and
 * afterwards reads single samples by their place in the list. Counts and sizes from the file are
 * checked against the bytes that hold them before memory is sized by them, and a refusal comes
 * back as text in `why`.
 */
#include "platform/media/Mp4Demuxer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>

namespace plk::media {

namespace {

// A movie index larger than this is not one of the game's clips.
constexpr std::uint64_t kMaxIndexBytes = 64u << 20;

// Packs four letters in the order U32 reads them, so a box type compares as one integer. The array
// of 5 counts the terminating zero.
constexpr std::uint32_t Tag(const char (&name)[5]) {
  return static_cast<std::uint32_t>(name[0]) << 24 | static_cast<std::uint32_t>(name[1]) << 16 |
         static_cast<std::uint32_t>(name[2]) << 8 | static_cast<std::uint32_t>(name[3]);
}

// Big-endian fields read off a box's bytes; reading past the end marks it bad and yields zeros.
class Bytes {
 public:
  Bytes() = default;
  Bytes(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

  // Bytes 00 00 01 02 give 258. Since a short read also empties the view, later reads fail too,
  // and a caller can read several fields before checking Bad() once.
  std::uint64_t Read(std::size_t bytes) {
    if (_size < bytes) return Fail();
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value = value << 8 | _data[i];
    Skip(bytes);
    return value;
  }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Read(4)); }
  // Splits off a view of the next bytes without copying, so the underlying buffer must outlive it.
  // If too few are left, this view turns bad, but the empty one returned does not.
  Bytes Take(std::size_t bytes) {
    if (_size < bytes) return Fail(), Bytes();
    Bytes part(_data, bytes);
    Skip(bytes);
    return part;
  }
  void Skip(std::size_t bytes) {
    if (_size < bytes) return static_cast<void>(Fail());
    _data += bytes;
    _size -= bytes;
  }
  std::size_t Size() const { return _size; }
  const std::uint8_t* Data() const { return _data; }
  bool Bad() const { return _bad; }

 private:
  std::uint64_t Fail() {
    _bad = true;
    _size = 0;
    return 0;
  }

  const std::uint8_t* _data = nullptr;
  std::size_t _size = 0;
  bool _bad = false;
};

// The payloads of the boxes directly inside `parent`, by type (the first of each); false when one
// claims more bytes than its parent holds.
bool Children(Bytes parent, std::map<std::uint32_t, Bytes>& out, std::vector<Bytes>* tracks = nullptr) {
  // The parent is passed by value, so the caller's position stays put. Fewer than 8 trailing bytes
  // cannot hold a box header and are ignored.
  while (parent.Size() >= 8) {
    std::uint64_t size = parent.U32();
    const std::uint32_t type = parent.U32();
    std::uint64_t header = 8;
    // A size of 1 says that the real size follows the type as 64 bits, which makes the header 16
    // bytes long.
    if (size == 1) {
      size = parent.Read(8);
      header = 16;
    } else if (size == 0) {
      // A size of 0 means the box runs to the end of its parent. The header has been read already,
      // so its 8 bytes are added back.
      size = parent.Size() + header;
    }
    // The size must be compared with the header first, or the subtraction would wrap round to a
    // huge number.
    if (parent.Bad() || size < header || size - header > parent.Size()) return false;
    const Bytes payload = parent.Take(static_cast<std::size_t>(size - header));
    // The map keeps one box of each type, but a movie has one `trak` for each track, so these are
    // also listed separately.
    if (tracks && type == Tag("trak")) tracks->push_back(payload);
    out.try_emplace(type, payload);
  }
  return true;
}

// Answers a copy of the view, so reading from it does not move the one in the map.
std::optional<Bytes> Child(const std::map<std::uint32_t, Bytes>& boxes, std::uint32_t type) {
  auto found = boxes.find(type);
  if (found == boxes.end()) return std::nullopt;
  return found->second;
}

// Reads a full box's version and flags; answers the version.
int Version(Bytes& box) {
  const auto word = box.U32();
  return static_cast<int>(word >> 24);
}

// Fills the given track from one `trak` box. A refusal can leave the track partly filled, so it is
// to be used only when Ok() is true.
class TrackReader {
 public:
  explicit TrackReader(Mp4Track& track) : _track(track) {}

  // True when the track is video and was read; Video() tells whether it was video, Why() what was refused.
  bool Read(Bytes trak) {
    std::map<std::uint32_t, Bytes> boxes, media, info, table;
    if (!Children(trak, boxes)) return false;
    auto mdia = Child(boxes, Tag("mdia"));
    if (!mdia || !Children(*mdia, media)) return false;
    auto hdlr = Child(media, Tag("hdlr"));
    if (!hdlr) return false;
    hdlr->Skip(8);
    if (hdlr->U32() != Tag("vide") || hdlr->Bad()) return false;
    // Up to here a failure means the track is passed over; from here on it is a refusal that
    // ReadMp4Track reports for the whole file.
    _video = true;
    auto mdhd = Child(media, Tag("mdhd"));
    if (!mdhd) return Refuse("no media header");
    const bool wide = Version(*mdhd) == 1;
    // Skips the creation and modification times, which are 8 bytes each in version 1 and 4 each in
    // version 0.
    mdhd->Skip(wide ? 16 : 8);
    _track.timescale = mdhd->U32();
    // Clearing the top bit keeps a 64-bit duration from turning negative.
    _track.duration = static_cast<std::int64_t>(mdhd->Read(wide ? 8 : 4) & 0x7fffffffffffffff);
    if (mdhd->Bad() || _track.timescale == 0) return Refuse("no timescale");
    std::int64_t shift = 0;
    if (auto edts = Child(boxes, Tag("edts"))) {
      std::map<std::uint32_t, Bytes> edits;
      // An edit box that is damaged or has no list counts as no edit.
      auto elst = Children(*edts, edits) ? Child(edits, Tag("elst")) : std::nullopt;
      if (elst && !Shift(*elst, shift)) return Refuse("an edit list other than one shown part");
    }
    auto minf = Child(media, Tag("minf"));
    if (!minf || !Children(*minf, info)) return Refuse("no media information");
    auto stbl = Child(info, Tag("stbl"));
    if (!stbl || !Children(*stbl, table)) return Refuse("no sample table");
    if (!Description(table) || !Samples(table)) return false;
    // An edit that starts past the media shows none of it, and would shift the times out of range.
    if (shift > _mediaEnd) return Refuse("an edit starting past its media");
    // With an edit starting at 1024, a first sample decoded at 0 and shown at 1024 ends up at
    // -1024 and 0, so decode times may be negative.
    for (Mp4Sample& s : _track.samples) {
      s.dts -= shift;
      s.pts -= shift;
    }
    return _ok = true;
  }

  bool Video() const { return _video; }
  bool Ok() const { return _ok; }
  const std::string& Why() const { return _why; }

 private:
  bool Refuse(const char* what) {
    _why = what;
    return false;
  }

  // Where the track's timeline starts in its media: the one edit that shows media (others are empty).
  static bool Shift(Bytes elst, std::int64_t& shift) {
    // Version 1 entries hold an 8-byte duration and an 8-byte time, version 0 entries 4 bytes of
    // each; both end in a 4-byte rate, which is skipped.
    const bool wide = Version(elst) == 1;
    const std::uint32_t count = elst.U32();
    int shown = 0;
    // Checking Bad() ends the loop soon after the data runs out, however large the count claims to
    // be.
    for (std::uint32_t i = 0; i < count && !elst.Bad(); ++i) {
      elst.Skip(wide ? 8 : 4);
      const std::int64_t time =
          wide ? static_cast<std::int64_t>(elst.Read(8)) : static_cast<std::int32_t>(elst.U32());
      elst.Skip(4);
      // A time of -1 marks an empty edit. The 32-bit field is read as signed so that 0xffffffff
      // gives -1 as well.
      if (time == -1) continue;
      if (time < 0 || ++shown > 1) return false;
      shift = time;
    }
    return !elst.Bad();
  }

  bool Description(const std::map<std::uint32_t, Bytes>& table) {
    auto stsd = Child(table, Tag("stsd"));
    if (!stsd) return Refuse("no sample description");
    stsd->Skip(4);
    // Offsets relies on this: it accepts only chunks that use description 1.
    if (stsd->U32() != 1) return Refuse("other than one sample description");
    const std::uint32_t size = stsd->U32();
    const std::uint32_t type = stsd->U32();
    // The entry's size includes the 8 bytes of size and type just read, hence the lower limit and
    // the subtraction.
    if (stsd->Bad() || size < 8 || size - 8 > stsd->Size()) return Refuse("a damaged sample description");
    if (type != Tag("avc1") && type != Tag("avc3")) return Refuse("a codec other than H.264");
    Bytes entry = stsd->Take(size - 8);
    // The visual sample entry: reserved and reference fields, then the size, then fields up to its boxes.
    entry.Skip(24);
    _track.width = static_cast<int>(entry.Read(2));
    _track.height = static_cast<int>(entry.Read(2));
    // 24 + 4 + 50 makes the 78 bytes of fixed fields that come before the entry's own boxes.
    entry.Skip(50);
    std::map<std::uint32_t, Bytes> boxes;
    if (entry.Bad() || !Children(entry, boxes)) return Refuse("a damaged sample description");
    auto avcC = Child(boxes, Tag("avcC"));
    if (!avcC || avcC->Size() < 7 || avcC->Data()[0] != 1) return Refuse("no H.264 configuration");
    if (_track.width <= 0 || _track.height <= 0) return Refuse("no picture size");
    // Copied, because the views point into an index buffer that is freed when ReadMp4Track
    // returns.
    _track.avcConfig.assign(avcC->Data(), avcC->Data() + avcC->Size());
    return true;
  }

  // Expands a run-length table (count, value pairs) into one value per sample.
  template <typename Value, typename Convert>
  bool Runs(Bytes box, std::size_t samples, std::vector<Value>& out, Convert convert) {
    box.Skip(4);
    const std::uint32_t entries = box.U32();
    // Each entry takes 8 bytes; dividing the size avoids an overflow that multiplying the count
    // could cause.
    if (box.Bad() || entries > box.Size() / 8) return false;
    out.reserve(samples);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint32_t count = box.U32();
      const Value value = convert(box.U32());
      // `out` never exceeds `samples`, so the subtraction cannot wrap and an oversized count is
      // refused before anything is inserted. For four samples, the pairs (3, 512) and (1, 1024)
      // give 512, 512, 512, 1024.
      if (count > samples - out.size()) return false;
      out.insert(out.end(), count, value);
    }
    return out.size() == samples;
  }

  // Fills in sizes first, then decode times, display offsets and key flags, and leaves the file
  // positions to Offsets.
  bool Samples(const std::map<std::uint32_t, Bytes>& table) {
    auto stsz = Child(table, Tag("stsz"));
    auto stts = Child(table, Tag("stts"));
    auto stsc = Child(table, Tag("stsc"));
    auto stco = Child(table, Tag("stco"));
    auto co64 = Child(table, Tag("co64"));
    if (!stsz || !stts || !stsc || !(stco || co64)) return Refuse("an incomplete sample table");
    stsz->Skip(4);
    // Coded pictures differ in size: one size for every sample is another kind of track, and would let a
    // short index claim billions of samples.
    if (stsz->U32() != 0) return Refuse("samples all of one size");
    const std::uint32_t count = stsz->U32();
    // A table of sizes holds four bytes for each sample.
    if (stsz->Bad() || count == 0 || count > stsz->Size() / 4) return Refuse("a damaged sample table");
    std::vector<Mp4Sample>& samples = _track.samples;
    samples.resize(count);
    for (Mp4Sample& s : samples) {
      s.size = stsz->U32();
      if (s.size == 0) return Refuse("an empty sample");
    }

    std::vector<std::uint32_t> durations;
    if (!Runs(*stts, count, durations, [](std::uint32_t v) { return v; }))
      return Refuse("sample times that do not match its samples");
    // Counts how often each duration occurs, to find the usual one.
    std::map<std::uint32_t, std::size_t> common;
    std::int64_t dts = 0;
    for (std::size_t i = 0; i < count; ++i) {
      // Decode time is the sum of the durations before it. Display time starts out equal and is
      // moved below if the track has an offset table.
      samples[i].dts = samples[i].pts = dts;
      dts += durations[i];
      ++common[durations[i]];
    }
    // Three samples of 512 and one of 1024 give 512. In a tie the shorter duration wins, as the
    // map is in rising order and max_element keeps the first.
    _track.frameDuration = std::max_element(common.begin(), common.end(), [](auto& a, auto& b) {
                             return a.second < b.second;
                           })->first;
    if (_track.frameDuration == 0) return Refuse("samples without duration");
    // A header without a duration gets the sum of the sample durations, before any edit is
    // applied.
    if (_track.duration == 0) _track.duration = dts;
    _mediaEnd = dts;

    if (auto ctts = Child(table, Tag("ctts"))) {
      std::vector<std::int32_t> offsets;
      // Offsets are read as signed in either version of the table, so 0xfffffe00 moves a picture
      // 512 ticks earlier.
      if (!Runs(*ctts, count, offsets, [](std::uint32_t v) { return static_cast<std::int32_t>(v); }))
        return Refuse("picture times that do not match its samples");
      for (std::size_t i = 0; i < count; ++i) samples[i].pts += offsets[i];
    }

    if (auto stss = Child(table, Tag("stss"))) {
      stss->Skip(4);
      const std::uint32_t keys = stss->U32();
      if (stss->Bad() || keys > stss->Size() / 4) return Refuse("a damaged key frame table");
      for (std::uint32_t i = 0; i < keys; ++i) {
        const std::uint32_t number = stss->U32();
        // The table numbers samples from 1, so 0 would index before the first.
        if (number == 0 || number > count) return Refuse("a damaged key frame table");
        samples[number - 1].key = true;
      }
    } else {
      // Without a key frame table, every sample is a key frame.
      for (Mp4Sample& s : samples) s.key = true;
    }
    // KeyBefore falls back to sample 0, so decoding must be able to start there.
    if (!samples.front().key) return Refuse("no key frame first");
    return Offsets(*stsc, co64 ? *co64 : *stco, co64.has_value());
  }

  // Lays the samples out in their chunks.
  bool Offsets(Bytes stsc, Bytes chunks, bool wide) {
    stsc.Skip(4);
    const std::uint32_t runs = stsc.U32();
    chunks.Skip(4);
    const std::uint32_t chunkCount = chunks.U32();
    const std::size_t entryBytes = wide ? 8 : 4;
    if (stsc.Bad() || chunks.Bad() || runs == 0 || runs > stsc.Size() / 12 ||
        chunkCount > chunks.Size() / entryBytes)
      return Refuse("a damaged chunk table");
    std::vector<Mp4Sample>& samples = _track.samples;
    std::size_t next = 0;
    // Runs cover the chunks in order from the first, so the chunk offsets are read in order too.
    std::uint32_t firstChunk = stsc.U32();
    // A run gives only its first chunk, so the next run's first chunk is read ahead to end it.
    // With 3 chunks, runs (1, 2 samples) and (3, 1 sample) put two samples in each of chunks 1 and
    // 2 and one in chunk 3.
    for (std::uint32_t run = 0; run < runs && next < samples.size(); ++run) {
      const std::uint32_t perChunk = stsc.U32();
      if (stsc.U32() != 1) return Refuse("more than one sample description");
      // The last run reaches through the last chunk.
      const std::uint32_t nextFirst = run + 1 < runs ? stsc.U32() : chunkCount + 1;
      // First chunks must start at 1 and rise strictly, which keeps every chunk number within the
      // offset table.
      if ((run == 0 && firstChunk != 1) || nextFirst <= firstChunk || nextFirst > chunkCount + 1 ||
          perChunk == 0)
        return Refuse("a damaged chunk table");
      for (std::uint32_t chunk = firstChunk; chunk < nextFirst && next < samples.size(); ++chunk) {
        std::uint64_t offset = chunks.Read(entryBytes);
        for (std::uint32_t i = 0; i < perChunk && next < samples.size(); ++i) {
          Mp4Sample& s = samples[next++];
          // Guards the addition below against wrapping. Whether the sample lies inside the file is
          // left to Holds and ReadAt.
          if (offset > std::numeric_limits<std::uint64_t>::max() - s.size)
            return Refuse("a damaged chunk table");
          s.offset = offset;
          // Samples in a chunk lie end to end: from offset 1000, sizes 300 and 200 give 1000 and
          // 1300.
          offset += s.size;
        }
      }
      firstChunk = nextFirst;
    }
    if (next < samples.size()) return Refuse("samples outside its chunks");
    return true;
  }

  Mp4Track& _track;
  bool _video = false;
  bool _ok = false;
  std::int64_t _mediaEnd = 0;  // the decode time after the last sample
  std::string _why;
};

}  // namespace

// Expects `read` to fill the whole range or answer false. On refusal the result is empty and `why`
// holds the reason.
std::optional<Mp4Track> ReadMp4Track(const Mp4Read& read, std::uint64_t fileSize, std::string& why) {
  // The top-level boxes, up to the movie index; a file cut short may end inside a later one.
  std::vector<std::uint8_t> movie;
  // `at` never passes `fileSize`, because a box reaching beyond the end stops the walk; the
  // subtractions below rely on that.
  for (std::uint64_t at = 0; at + 8 <= fileSize;) {
    std::uint8_t head[16];
    if (!read(at, 8, head)) break;
    Bytes fields(head, 8);
    std::uint64_t size = fields.U32();
    const std::uint32_t type = fields.U32();
    std::uint64_t header = 8;
    if (size == 1) {
      if (!read(at + 8, 8, head + 8)) break;
      Bytes wide(head + 8, 8);
      size = wide.Read(8);
      header = 16;
    } else if (size == 0) {
      // Here the size counts from the start of the header, so nothing is added back as in
      // Children.
      size = fileSize - at;
    }
    if (at == 0 && type != Tag("ftyp")) return why = "not an MP4 file", std::nullopt;
    if (size < header) return why = "a damaged box", std::nullopt;
    if (type == Tag("moov")) {
      // Checked before the buffer is sized, so a false size cannot ask for more than the limit.
      if (size > fileSize - at || size - header > kMaxIndexBytes)
        return why = "an index cut short", std::nullopt;
      movie.resize(static_cast<std::size_t>(size - header));
      if (!read(at + header, movie.size(), movie.data())) return why = "an index cut short", std::nullopt;
      break;
    }
    if (size > fileSize - at) break;
    at += size;
  }
  if (movie.empty()) return why = "no movie index", std::nullopt;

  std::map<std::uint32_t, Bytes> boxes;
  std::vector<Bytes> tracks;
  if (!Children(Bytes(movie.data(), movie.size()), boxes, &tracks))
    return why = "a damaged index", std::nullopt;
  // This box announces samples described in later fragments, which the tables read here would not
  // list.
  if (boxes.count(Tag("mvex"))) return why = "a fragmented file", std::nullopt;
  for (const Bytes& trak : tracks) {
    Mp4Track track;
    TrackReader reader(track);
    reader.Read(trak);
    if (!reader.Video()) continue;
    // The first video track decides: if it is refused, no later one is tried.
    if (!reader.Ok()) return why = reader.Why(), std::nullopt;
    return track;
  }
  return why = "no video track", std::nullopt;
}

Mp4Demuxer::~Mp4Demuxer() {
  if (_fd >= 0) ::close(_fd);
}

// Can be called again: the old file is closed and the old track dropped first. If the index is
// refused, the descriptor stays open until the next Open or the destructor.
bool Mp4Demuxer::Open(const std::string& path, std::string& why) {
  if (_fd >= 0) ::close(_fd);
  _track = {};
  _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (_fd >= 0 && ::fstat(_fd, &info) != 0) {
    // close may change errno, so the reason fstat failed is kept for the message below.
    const int error = errno;
    ::close(_fd);
    _fd = -1;
    errno = error;
  }
  if (_fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // Must be set before the index is read, since ReadAt checks each range against it.
  _fileSize = static_cast<std::uint64_t>(info.st_size);
  auto track =
      ReadMp4Track([this](std::uint64_t at, std::size_t size, void* out) { return ReadAt(at, size, out); },
                   _fileSize, why);
  if (!track) return false;
  _track = std::move(*track);
  return true;
}

// Succeeds only with the full range; after a failure `out` may be partly written. pread leaves the
// file position alone, so reads do not depend on each other.
bool Mp4Demuxer::ReadAt(std::uint64_t offset, std::size_t size, void* out) const {
  // Testing the offset first keeps the subtraction from wrapping.
  if (offset > _fileSize || size > _fileSize - offset) return false;
  auto* to = static_cast<std::uint8_t*>(out);
  while (size > 0) {
    const ssize_t got = ::pread(_fd, to, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file now ends earlier than its recorded size.
    if (got <= 0) return false;
    to += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Tells whether a sample's bytes all lie within the file; the index of a file cut short can list
// some that do not.
bool Mp4Demuxer::Holds(std::size_t index) const {
  if (index >= _track.samples.size()) return false;
  const Mp4Sample& s = _track.samples[index];
  return s.offset <= _fileSize && s.size <= _fileSize - s.offset;
}

// `out` must have room for the sample's `size` bytes.
bool Mp4Demuxer::ReadSample(std::size_t index, std::uint8_t* out) const {
  if (index >= _track.samples.size()) return false;
  const Mp4Sample& s = _track.samples[index];
  return ReadAt(s.offset, s.size, out);
}

// With key frames shown at 0, 15360 and 30720, a time of 20000 finds the one at 15360. A time
// before them all gives sample 0.
std::size_t Mp4Demuxer::KeyBefore(std::int64_t pts) const {
  std::size_t found = 0;
  for (std::size_t i = 0; i < _track.samples.size(); ++i)
    if (_track.samples[i].key && _track.samples[i].pts <= pts) found = i;
  return found;
}

}  // namespace plk::media
