/*
 * Checks how an MP4 index becomes a list of samples, and how the bytes of those samples are read
 * back. Tests of the index alone load a clip into memory, change bytes in it and hand it to
 * ReadMp4Track through Parse; tests of file access go through Mp4Demuxer::Open, then Holds and
 * ReadSample. Changes are made by finding a box by its path of types and writing big-endian fields
 * at offsets from its start, so inserted bytes must also be added to the enclosing sizes and to
 * the chunk offset. The expected numbers belong to these particular clips.
 */
#include "platform/media/Mp4Demuxer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace plk::media {
namespace {

namespace fs = std::filesystem;
using File = std::vector<std::uint8_t>;

std::string Clip(const char* name) {
  return (fs::path(PLINKORA_TEST_DATA) / name).string();
}

// The content directory must be given without a trailing slash: parent_path would then drop only
// the slash, and the clips would be sought one level too deep.
std::string StockClip(const char* name) {
  return (fs::path(PLINKORA_CONTENT_DIR).parent_path() / "assets" / "clips" / name).string();
}

File Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return File(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// can be opened as soon as this returns.
void Save(const std::string& path, const File& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the index from bytes in memory; a file may claim to be longer than the bytes it holds.
std::optional<Mp4Track> Parse(const File& file, std::string& why, std::uint64_t fileSize = 0) {
  // Answers a read in full or not at all. Comparing with what is left after `at`, instead of
  // adding `at` and `size`, keeps a huge offset from a damaged index from wrapping round to a
  // small sum.
  const auto read = [&file](std::uint64_t at, std::size_t size, void* out) {
    if (at > file.size() || size > file.size() - at) return false;
    std::memcpy(out, file.data() + at, size);
    return true;
  };
  return ReadMp4Track(read, fileSize ? fileSize : file.size(), why);
}

// Reads a big-endian number of up to 8 bytes: 00 00 03 e2 gives 3 * 256 + 226 = 994. There is no
// bounds check, so the caller must know the bytes are there.
std::uint64_t Get(const File& f, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | f[at + i];
  return value;
}

void Put(File& f, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) f[at + i] = static_cast<std::uint8_t>(value);
}

void Put32(File& f, std::size_t at, std::uint32_t value) {
  Put(f, at, value, 4);
}

using Path = std::vector<std::string>;

Path Table(const char* type) {
  return {"moov", "trak", "mdia", "minf", "stbl", type};
}
const Path kEntry = {"moov", "trak", "mdia", "minf", "stbl", "stsd", "avc1"};

// Fields before a box's children that are not boxes themselves.
std::size_t FieldsBefore(const std::string& type) {
  // Without these skips the walk would take the fields for the size and type of a child box.
  if (type == "stsd") return 8;                                       // version, entry count
  if (type == "avc1" || type == "avc3" || type == "hvc1") return 78;  // the visual sample entry
  return 0;
}

// Where each box along `path` starts, found by walking the sizes of its siblings.
std::vector<std::size_t> BoxPath(const File& f, const Path& path) {
  std::vector<std::size_t> found;
  std::size_t begin = 0, end = f.size();
  for (const std::string& name : path) {
    std::size_t at = begin;
    bool seen = false;
    while (!seen && at + 8 <= end) {
      std::uint64_t size = Get(f, at, 4);
      std::size_t header = 8;
      // A size of 1 says the real one follows the type in 8 bytes; a size of 0 says the box runs
      // to the end of what encloses it.
      if (size == 1) size = Get(f, at + 8, 8), header = 16;
      if (size == 0) size = end - at;
      // A size below its own header would keep the walk on the spot or send it into the middle of
      // a box, and one past the end would leave the parent.
      if (size < header || size > end - at) break;
      if (std::memcmp(&f[at + 4], name.data(), 4) == 0) {
        seen = true;
        begin = at + header + FieldsBefore(name);
        end = at + size;
      } else {
        at += size;
      }
    }
    if (!seen) {
      ADD_FAILURE() << "no box " << name;
      return {};
    }
    found.push_back(at);
  }
  return found;
}

// A missing box gives 0, which is also where the file's first box starts; the failure recorded by
// BoxPath tells the two apart.
std::size_t Box(const File& f, const Path& path) {
  const auto found = BoxPath(f, path);
  return found.empty() ? 0 : found.back();
}

// Inserts bytes at `at`, growing each box along `path` (all with 32-bit sizes) to hold them.
void Insert(File& f, const Path& path, std::size_t at, const File& extra) {
  // The offsets are gathered before any size changes and the bytes go in last, so each size is
  // written where its box was found. The boxes must start before `at` and enclose it. A box that
  // grows but is not named in `path` needs its own size set by the caller.
  for (std::size_t box : BoxPath(f, path))
    Put32(f, box, static_cast<std::uint32_t>(Get(f, box, 4) + extra.size()));
  f.insert(f.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
}

// Rewrites tiny.mp4's one-edit list in its 64-bit form, starting at `mediaTime`; the media moves 8 bytes.
void WideEdit(File& f, std::uint64_t mediaTime) {
  const std::size_t elst = Box(f, {"moov", "trak", "edts", "elst"});
  // The 32-bit form is 28 bytes: a 16-byte head, then duration, start and speed in 4 bytes each.
  // Duration and start grow to 8 bytes each, which gives the 8 bytes inserted here and the size of
  // 36 written next.
  Insert(f, {"moov", "trak", "edts"}, elst + 16, File(8));
  Put32(f, elst, 36);
  f[elst + 8] = 1;
  Put(f, elst + 16, 10240, 8);  // shown for as long as the media lasts
  Put(f, elst + 24, mediaTime, 8);
  Put32(f, elst + 32, 0x10000);  // at normal speed
  // The media lies behind the index and moves with the insertion, so the chunk's offset must
  // follow. The box is looked up now because the insertion may have moved it as well.
  const std::size_t stco = Box(f, Table("stco"));
  Put32(f, stco + 16, static_cast<std::uint32_t>(Get(f, stco + 16, 4) + 8));
}

// What ffprobe lists for a packet of the file.
struct Packet {
  // Both times count in units of the track's timescale, with the edit list already applied, so a
  // decode time may be negative.
  std::int64_t pts;
  std::int64_t dts;
  std::uint32_t size;
  std::uint64_t offset;
  bool key;
};

void ExpectSample(const Mp4Sample& s, const Packet& p) {
  EXPECT_EQ(s.pts, p.pts);
  EXPECT_EQ(s.dts, p.dts);
  EXPECT_EQ(s.size, p.size);
  EXPECT_EQ(s.offset, p.offset);
  EXPECT_EQ(s.key, p.key);
}

TEST(Mp4DemuxerTest, ReadsTheFilesTheGameShips) {
  struct Case {
    const char* name;
    std::string path;
    std::uint32_t timescale;
    int width, height;
    std::int64_t duration, frameDuration;
    std::size_t samples, keys;
    std::vector<std::pair<std::size_t, Packet>> packets;  // by index in decode order
  };
  // The durations follow from the samples: 10 of 1024 units make 10240, one second at that
  // timescale, and 180 of 512 make 92160, six seconds at 15360. Offsets can be checked in the same
  // way: in tiny.mp4 sample 0 starts at 994 with 1852 bytes and ends at 2846, where sample 1
  // starts.
  const Case cases[] = {
      // B-frames: decode times start before zero once the edit list's 2048 is taken off.
      {"tiny, with B-frames and an edit list",
       Clip("tiny.mp4"),
       10240,
       64,
       96,
       10240,
       1024,
       10,
       1,
       {{0, {0, -2048, 1852, 994, true}},
        {1, {2048, -1024, 343, 2846, false}},
        {2, {1024, 0, 104, 3189, false}},
        {3, {4096, 1024, 310, 3293, false}},
        {9, {9216, 7168, 253, 4337, false}}}},
      {"odd, a picture of odd size",
       Clip("odd.mp4"),
       10240,
       90,
       160,
       10240,
       1024,
       10,
       1,
       {{0, {0, -2048, 2477, 995, true}},
        {1, {2048, -1024, 799, 3472, false}},
        {2, {1024, 0, 330, 4271, false}},
        {3, {3072, 1024, 469, 4601, false}},
        {9, {8192, 7168, 271, 7003, false}}}},
      // Two chunks; the last sample lies in the second.
      {"a stock clip",
       StockClip("lava-lamp.mp4"),
       15360,
       1080,
       1920,
       92160,
       512,
       180,
       4,
       {{0, {0, 0, 11890, 1569, true}},
        {1, {512, 512, 5653, 13459, false}},
        {57, {29184, 29184, 13271, 343560, true}},
        {179, {91648, 91648, 5950, 1082231, false}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mp4Demuxer demuxer;
    std::string why;
    ASSERT_TRUE(demuxer.Open(c.path, why)) << why;
    const Mp4Track& track = demuxer.Track();
    EXPECT_EQ(track.timescale, c.timescale);
    EXPECT_EQ(track.width, c.width);
    EXPECT_EQ(track.height, c.height);
    EXPECT_EQ(track.duration, c.duration);
    EXPECT_EQ(track.frameDuration, c.frameDuration);
    ASSERT_EQ(track.samples.size(), c.samples);
    std::size_t keys = 0;
    for (const Mp4Sample& s : track.samples) keys += s.key;
    EXPECT_EQ(keys, c.keys);
    // The fixed fields of an H.264 configuration, without any parameter sets, already take 7
    // bytes; the first of them is the version, 1.
    ASSERT_GE(track.avcConfig.size(), 7u);
    EXPECT_EQ(track.avcConfig[0], 1);

    const File file = Load(c.path);
    for (const auto& [index, packet] : c.packets) {
      SCOPED_TRACE(index);
      const Mp4Sample& s = track.samples[index];
      ExpectSample(s, packet);
      ASSERT_TRUE(demuxer.Holds(index));
      std::vector<std::uint8_t> bytes(s.size);
      ASSERT_TRUE(demuxer.ReadSample(index, bytes.data()));
      ASSERT_LE(s.offset + s.size, file.size());
      EXPECT_TRUE(
          std::equal(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(s.offset)));
    }
    // The number of samples is the first index past the end; both calls must refuse it.
    EXPECT_FALSE(demuxer.Holds(c.samples));
    std::vector<std::uint8_t> bytes(1 << 16);
    EXPECT_FALSE(demuxer.ReadSample(c.samples, bytes.data()));
  }
}

TEST(Mp4DemuxerTest, KeyBeforeFindsTheLastKeyShownAtOrBeforeATime) {
  // Key samples 0, 57, 103 and 172, shown at 0, 29184, 52736 and 88064; the clip ends at 92160.
  Mp4Demuxer demuxer;
  std::string why;
  ASSERT_TRUE(demuxer.Open(StockClip("lava-lamp.mp4"), why)) << why;
  struct Case {
    const char* name;
    std::int64_t pts;
    std::size_t key;
  };
  // A time before the first key still gives sample 0, so a caller has a sample to start from.
  // 29183 is one unit short of the key at 57 * 512 = 29184 and so falls back to 0.
  const Case cases[] = {
      {"before the first key", -512, 0},    {"at the first key", 0, 0},
      {"just before a key", 29183, 0},      {"exactly at a key", 29184, 57},
      {"between keys", 40000, 57},          {"exactly at the third key", 52736, 103},
      {"at the last key", 88064, 172},      {"at the last sample", 91648, 172},
      {"past the end", 1'000'000'000, 172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(demuxer.KeyBefore(c.pts), c.key);
  }
}

TEST(Mp4DemuxerTest, FileCutShortInItsMediaHoldsOnlyTheWholeSamples) {
  // Samples 2 and 3 of tiny.mp4 end at 3293 and 3603: a cut at 3400 splits the fourth.
  const File whole = Load(Clip("tiny.mp4"));
  // The index ends well before the cut, at byte 978, so Open must still succeed and list all ten
  // samples.
  const File cut(whole.begin(), whole.begin() + 3400);
  TempDir dir("plk-mp4-cut");
  Save(dir.File("cut.mp4"), cut);
  Mp4Demuxer demuxer;
  std::string why;
  ASSERT_TRUE(demuxer.Open(dir.File("cut.mp4"), why)) << why;
  ASSERT_EQ(demuxer.Track().samples.size(), 10u);
  std::vector<std::uint8_t> bytes(4096);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Samples 0 to 2 end by 3293; sample 3 needs bytes up to 3603 and the file stops at 3400.
    EXPECT_EQ(demuxer.Holds(i), i < 3);
    EXPECT_EQ(demuxer.ReadSample(i, bytes.data()), i < 3);
  }
  const Mp4Sample& last = demuxer.Track().samples[2];
  // Read once more, because the loop has since passed this buffer to the later, refused reads.
  ASSERT_TRUE(demuxer.ReadSample(2, bytes.data()));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + last.size,
                         whole.begin() + static_cast<std::ptrdiff_t>(last.offset)));
}

TEST(Mp4DemuxerTest, EveryCutInsideTheIndexIsRefusedAndEveryCutAfterItReads) {
  // The index of tiny.mp4 ends at byte 978.
  const File whole = Load(Clip("tiny.mp4"));
  std::string why;
  const auto full = Parse(whole, why);
  ASSERT_TRUE(full) << why;
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    const File cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    // A reason left from an earlier round would satisfy the check that a refusal gives one.
    why.clear();
    const auto track = Parse(cut, why);
    if (length < 978) {
      EXPECT_FALSE(track);
      EXPECT_FALSE(why.empty());
    } else {
      ASSERT_TRUE(track) << why;
      EXPECT_EQ(track->samples.size(), full->samples.size());
      EXPECT_EQ(track->samples.back().offset, full->samples.back().offset);
    }
  }
}

TEST(Mp4DemuxerTest, RefusesWhatItDoesNotRead) {
  const File tiny = Load(Clip("tiny.mp4"));
  {
    std::string why;
    ASSERT_TRUE(Parse(tiny, why)) << why;  // so each refusal below is its mutation's
  }
  // Sets the 32-bit field `field` bytes into a box; a full box's own fields start at byte 12.
  const auto set = [](Path path, std::size_t field, std::uint32_t value) {
    // Captures by copy, since the mutation runs after the call that built it has returned.
    return [=](File& f) { Put32(f, Box(f, path) + field, value); };
  };
  // Hides a box behind another type and leaves its size alone, so the boxes after it are still
  // found.
  const auto rename = [](Path path, const char* type) {
    return [=](File& f) { std::memcpy(&f[Box(f, path) + 4], type, 4); };
  };
  const Path trak = {"moov", "trak"};
  const Path mdhd = {"moov", "trak", "mdia", "mdhd"};
  const Path elst = {"moov", "trak", "edts", "elst"};
  Path avcC = kEntry;
  avcC.push_back("avcC");
  struct Case {
    const char* name;
    std::function<void(File&)> mutate;
    const char* why;
  };
  // In most of these tables 12 holds the entry count and 16 starts the first entry. In stsz,
  // though, 12 is the size shared by all samples, 16 the count and 20 the first size. An stts
  // entry is a sample count and a duration, a ctts entry a count and a picture time offset, and an
  // stsc entry the first chunk, the samples per chunk and the description. So writing 9 at 16 in
  // stts gives times to nine of the ten samples.
  const Case cases[] = {
      {"noise",
       [](File& f) {
         std::uint32_t state = 12345;
         for (auto& b : f) b = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 24);
       },
       "not an MP4 file"},
      {"no file type first", rename({"ftyp"}, "free"), "not an MP4 file"},
      {"no movie index", rename({"moov"}, "free"), "no movie index"},
      {"the index cut short", [](File& f) { f.resize(Box(f, {"moov"}) + 500); }, "an index cut short"},
      {"a track claiming more than the index", set(trak, 0, 0x10000), "a damaged index"},
      {"a table claiming more than the sample table", set(Table("stts"), 0, 0x10000), "no sample table"},
      {"a table shorter than its own header", set(Table("stco"), 0, 4), "no sample table"},
      {"a track of no known kind", rename({"moov", "trak", "mdia", "hdlr"}, "free"), "no video track"},
      {"no media header", rename(mdhd, "free"), "no media header"},
      {"timescale 0", set(mdhd, 20, 0), "no timescale"},
      {"an edit list claiming more edits than it holds", set(elst, 12, 2),
       "an edit list other than one shown part"},
      {"an edit starting before the media", set(elst, 20, 0xfffffffe),
       "an edit list other than one shown part"},
      {"an edit starting past the media", set(elst, 20, 0x7fffffff), "an edit starting past its media"},
      // With a picture shown before its decode time, shifting by such an edit would overflow.
      {"a 64-bit edit starting far past the media",
       [](File& f) {
         WideEdit(f, std::uint64_t{1} << 62);
         Put32(f, Box(f, Table("ctts")) + 20, static_cast<std::uint32_t>(-100));
       },
       "an edit starting past its media"},
      {"no sample table", rename({"moov", "trak", "mdia", "minf", "stbl"}, "free"), "no sample table"},
      {"two sample descriptions", set(Table("stsd"), 12, 2), "other than one sample description"},
      {"a sample entry longer than its description", set(Table("stsd"), 16, 0x1000),
       "a damaged sample description"},
      {"another codec", rename(kEntry, "hvc1"), "a codec other than H.264"},
      {"no picture width", [](File& f) { f[Box(f, kEntry) + 32] = f[Box(f, kEntry) + 33] = 0; },
       "no picture size"},
      {"no H.264 configuration", rename(avcC, "avcX"), "no H.264 configuration"},
      {"an H.264 configuration of another version", [=](File& f) { f[Box(f, avcC) + 8] = 0; },
       "no H.264 configuration"},
      {"no sample sizes", rename(Table("stsz"), "free"), "an incomplete sample table"},
      {"no chunk offsets", rename(Table("stco"), "free"), "an incomplete sample table"},
      {"no samples", set(Table("stsz"), 16, 0), "a damaged sample table"},
      {"more samples than sizes", set(Table("stsz"), 16, 11), "a damaged sample table"},
      {"one size for every sample", set(Table("stsz"), 12, 1852), "samples all of one size"},
      {"an empty sample", set(Table("stsz"), 20, 0), "an empty sample"},
      {"sample times for fewer samples", set(Table("stts"), 16, 9),
       "sample times that do not match its samples"},
      {"sample times for more samples", set(Table("stts"), 16, 11),
       "sample times that do not match its samples"},
      {"samples without duration", set(Table("stts"), 20, 0), "samples without duration"},
      {"picture times for more samples", set(Table("ctts"), 16, 2),
       "picture times that do not match its samples"},
      {"picture times for fewer samples", set(Table("ctts"), 12, 9),
       "picture times that do not match its samples"},
      {"key frame number 0", set(Table("stss"), 16, 0), "a damaged key frame table"},
      {"a key frame past the end", set(Table("stss"), 16, 11), "a damaged key frame table"},
      {"more key frames than listed", set(Table("stss"), 12, 2), "a damaged key frame table"},
      {"no key frame first", set(Table("stss"), 16, 2), "no key frame first"},
      {"no chunk runs", set(Table("stsc"), 12, 0), "a damaged chunk table"},
      {"chunk runs not from the first chunk", set(Table("stsc"), 16, 2), "a damaged chunk table"},
      {"chunks of a second sample description", set(Table("stsc"), 24, 2),
       "more than one sample description"},
      {"chunks holding fewer samples than the sizes", set(Table("stsc"), 20, 9),
       "samples outside its chunks"},
      {"more chunks than offsets", set(Table("stco"), 12, 2), "a damaged chunk table"},
      {"no chunks", set(Table("stco"), 12, 0), "a damaged chunk table"},
      {"a fragmented file", rename({"moov", "udta"}, "mvex"), "a fragmented file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File file = tiny;
    c.mutate(file);
    std::string why;
    EXPECT_FALSE(Parse(file, why));
    // The exact reason is compared, so a file refused by some other check does not pass.
    EXPECT_EQ(why, c.why);
  }
}

// One size for every sample lets a short index claim billions of samples; even in a file large enough
// to hold them, that must be refused before anything is laid out for them.
TEST(Mp4DemuxerTest, RefusesMoreSamplesOfOneSizeThanAnIndexCouldList) {
  File file = Load(Clip("tiny.mp4"));
  // A nonzero shared size means the table lists no sizes of its own, so its length sets no bound
  // on the count.
  Put32(file, Box(file, Table("stsz")) + 12, 1);
  Put32(file, Box(file, Table("stsz")) + 16, 0xffffffff);
  std::string why;
  // Claims 2^40 bytes, far more than the roughly 2^32 one-byte samples need, so the file's length
  // cannot be the ground for refusing.
  EXPECT_FALSE(Parse(file, why, std::uint64_t{1} << 40));
  EXPECT_EQ(why, "samples all of one size");
}

TEST(Mp4DemuxerTest, ReadsOtherLayoutsOfTheSameIndex) {
  const File tiny = Load(Clip("tiny.mp4"));
  std::string why;
  const auto original = Parse(tiny, why);
  ASSERT_TRUE(original) << why;
  const Path stbl = {"moov", "trak", "mdia", "minf", "stbl"};
  struct Case {
    const char* name;
    std::function<File(const File&)> build;
    std::int64_t moved;  // how far the samples' offsets move
    bool inFile;         // whether the samples still lie in the file, to compare their bytes
  };
  const Case cases[] = {
      {"an edit list in 64 bits",
       [](const File& in) {
         File f = in;
         WideEdit(f, 2048);
         return f;
       },
       8, true},
      {"chunk offsets in 64 bits",
       [&](const File& in) {
         File f = in;
         const std::size_t stco = Box(f, Table("stco"));
         Insert(f, stbl, stco + 16, File(4));
         std::memcpy(&f[stco + 4], "co64", 4);
         Put32(f, stco, 24);
         // The media moves by the 4 inserted bytes. Adding 2^32 puts a bit in the upper half, so a
         // reader that kept the lower 32 bits would get 998 and fail the comparison.
         Put(f, stco + 16, (std::uint64_t{1} << 32) + 994 + 4, 8);
         return f;
       },
       (std::int64_t{1} << 32) + 4, false},
      {"a table in a box with a 64-bit size",
       [&](const File& in) {
         File f = in;
         const std::size_t stsz = Box(f, Table("stsz"));
         Insert(f, stbl, stsz + 8, File(8));
         // A size of 1 sends the reader to the 8 bytes behind the type. The box had 60 bytes, a
         // 20-byte head and ten 4-byte sizes, and now has 68.
         Put32(f, stsz, 1);
         Put(f, stsz + 8, 60 + 8, 8);
         Put32(f, Box(f, Table("stco")) + 16, 994 + 8);
         return f;
       },
       8, true},
      // As a recording is written: the media first, in a box with a 64-bit size, then the index.
      {"the index after its media",
       [&](const File& in) {
         const std::size_t moov = Box(in, {"moov"}), mdat = Box(in, {"mdat"});
         const std::size_t media = in.size() - mdat - 8;
         File f(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(moov));
         File head(16);
         Put32(head, 0, 1);
         std::memcpy(&head[4], "mdat", 4);
         Put(head, 8, 16 + media, 8);
         f.insert(f.end(), head.begin(), head.end());
         f.insert(f.end(), in.begin() + static_cast<std::ptrdiff_t>(mdat + 8), in.end());
         f.insert(f.end(), in.begin() + static_cast<std::ptrdiff_t>(moov),
                  in.begin() + static_cast<std::ptrdiff_t>(moov + Get(in, moov, 4)));
         // The media now starts 16 bytes after the place the index had, at 32 + 16 = 48. It was at
         // 994, so the samples move by -946.
         Put32(f, Box(f, Table("stco")) + 16, static_cast<std::uint32_t>(moov + 16));
         return f;
       },
       32 + 16 - 994, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const File file = c.build(tiny);
    const auto track = Parse(file, why);
    ASSERT_TRUE(track) << why;
    EXPECT_EQ(track->timescale, original->timescale);
    EXPECT_EQ(track->avcConfig, original->avcConfig);
    ASSERT_EQ(track->samples.size(), original->samples.size());
    for (std::size_t i = 0; i < track->samples.size(); ++i) {
      SCOPED_TRACE(i);
      const Mp4Sample& s = track->samples[i];
      const Mp4Sample& o = original->samples[i];
      // The offset is unsigned, so adding a negative move wraps round to the right value: 994 -
      // 946 = 48.
      ExpectSample(s, {o.pts, o.dts, o.size, o.offset + c.moved, o.key});
      if (!c.inFile) continue;
      ASSERT_LE(s.offset + s.size, file.size());
      EXPECT_TRUE(std::equal(file.begin() + static_cast<std::ptrdiff_t>(s.offset),
                             file.begin() + static_cast<std::ptrdiff_t>(s.offset + s.size),
                             tiny.begin() + static_cast<std::ptrdiff_t>(o.offset)));
    }
  }
}

TEST(Mp4DemuxerTest, OpenTellsAMissingFileFromOneItCannotRead) {
  TempDir dir("plk-mp4-open");
  File noise(4096);
  // Repeatable bytes that do not pass for a file type box: bytes 4 to 7 come out as 19, 150, 25
  // and 156.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
  Save(dir.File("noise.mp4"), noise);
  {
    Mp4Demuxer demuxer;
    std::string why;
    EXPECT_FALSE(demuxer.Open(dir.File("missing.mp4"), why));
    // Opened tells the two failures apart: false when there was no file to open, true when its
    // contents were refused.
    EXPECT_FALSE(demuxer.Opened());
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
  }
  {
    Mp4Demuxer demuxer;
    std::string why;
    EXPECT_FALSE(demuxer.Open(dir.File("noise.mp4"), why));
    EXPECT_TRUE(demuxer.Opened());  // another reader may try it
    EXPECT_EQ(why, "not an MP4 file");
  }
}

}  // namespace
}  // namespace plk::media
