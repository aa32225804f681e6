#include "game/VideoFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/storage/Nrbf.h"
#include "tests/support/FailingAllocation.h"

namespace plk {
namespace {

std::vector<Video*> Pointers(std::vector<Video>& videos) {
  std::vector<Video*> out;
  for (Video& v : videos) out.push_back(&v);
  return out;
}

// A file written by Mono's BinaryFormatter for another program (tests/data/nrbf/PeerSaves.cs).
std::vector<std::uint8_t> PeerFile(const std::string& name) {
  std::ifstream in(std::string(PLINKORA_TEST_DATA) + "/nrbf/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectSame(const Video& a, const Video& b) {
  EXPECT_EQ(a.Type, b.Type);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Likes), std::bit_cast<std::uint32_t>(b.Likes));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Comments), std::bit_cast<std::uint32_t>(b.Comments));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Shares), std::bit_cast<std::uint32_t>(b.Shares));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Views), std::bit_cast<std::uint32_t>(b.Views));
  EXPECT_EQ(a.Description, b.Description);
  EXPECT_EQ(a.IsFollowed, b.IsFollowed);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.ViewsUnWithdrawed.Get()),
            std::bit_cast<std::uint32_t>(b.ViewsUnWithdrawed.Get()));
}

const char* const kPeerLibrary = "PeerSaves, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

TEST(VideoFile, EveryFieldOfEveryVideoRoundTripsInOrder) {
  std::vector<Video> videos = {
      Video(0, 2.5f, 0.1f, 1e-8f, 1234567.9f, "pierwszy film — żółć", true, 0.333333f),
      Video(1003, -1, 0, 3, 4, "", false, std::nextafter(1.f, 2.f)),
      Video(7, 1e30f, 5, 6, 7, std::string(3000, 'x'), false, 0),
  };
  std::string error;
  auto back = videofile::DecodeVideos(videofile::EncodeVideos(Pointers(videos)), error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->size(), videos.size());
  for (std::size_t i = 0; i < videos.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSame(videos[i], (*back)[i]);
  }
}

TEST(VideoFile, PathsKeepOrderEmptyTextsAndNulls) {
  std::vector<std::optional<std::string>> paths = {"/a/b.mp4", "", std::nullopt, "/ścieżka/klip.mp4"};
  std::string error;
  auto back = videofile::DecodePaths(videofile::EncodePaths(paths), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, paths);
}

TEST(VideoFile, EmptyListsRoundTrip) {
  std::string error;
  auto videos = videofile::DecodeVideos(videofile::EncodeVideos({}), error);
  ASSERT_TRUE(videos) << error;
  EXPECT_TRUE(videos->empty());
  auto paths = videofile::DecodePaths(videofile::EncodePaths({}), error);
  ASSERT_TRUE(paths) << error;
  EXPECT_TRUE(paths->empty());
}

TEST(VideoFile, OneFileIsNotTheOther) {
  std::vector<Video> videos = {Video(1, 1, 1, 1, 1, "d", false, 1)};
  std::string error;
  EXPECT_FALSE(videofile::DecodePaths(videofile::EncodeVideos(Pointers(videos)), error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(videofile::DecodeVideos(videofile::EncodePaths({"x"}), error));
  EXPECT_FALSE(error.empty());
}

TEST(VideoFile, EveryTruncationIsRejectedWithAMessage) {
  std::vector<Video> videos = {Video(1, 2, 3, 4, 5, "opis", true, 6),
                               Video(2, 7, 8, 9, 10, "inny", false, 11)};
  auto bytes = videofile::EncodeVideos(Pointers(videos));
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    std::string error;
    std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_FALSE(videofile::DecodeVideos(part, error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
}

TEST(VideoFile, APeersRecordsReadWithTheirValues) {
  std::string error;
  auto list = videofile::DecodeVideoList(PeerFile("peer-videos.bin"), error);
  ASSERT_TRUE(list) << error;
  const std::vector<Video> want = {
      Video(0, 2.5f, 1, 0, 25, "pierwszy — żółć", true, 10),
      Video(1003, -1, 0.1f, 3, 4, "", false, std::bit_cast<float>(0x7FC01234u)),  // null description
      Video(7, 1e30f, 5, 6, 7, "wspólny opis", false, 0),
      Video(8, 0, 0, 0, INFINITY, "wspólny opis", true, -0.0f),  // the same text object as above
      Video(9, 1, 2, 3, 4, "", false, 5),
  };
  ASSERT_EQ(list->videos.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSame(list->videos[i], want[i]);
  }
}

// Another program's file (its own library and class) keeps those names when the game writes it back,
// so that program can still open it; the game's own files keep the game's names.
TEST(VideoFile, AFileKeepsTheNamesItWasReadWith) {
  struct Case {
    const char* file;
    std::size_t videos;
    videofile::VideoNames names;
  };
  const Case cases[] = {
      {"peer-videos.bin", 5, {"Video", kPeerLibrary}},
      {"peer-empty.bin", 0, {"Video", kPeerLibrary}},
      {"peer-long.bin", 1, {"Video", kPeerLibrary}},
      // A record class with one more member, pointing back (or ahead) to another record.
      {"peer-chain-back.bin", 300, {"Linked.Video", kPeerLibrary}},
      {"peer-chain-forward.bin", 300, {"Linked.Video", kPeerLibrary}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> peer = PeerFile(c.file);
    std::string error;
    auto list = videofile::DecodeVideoList(peer, error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->videos.size(), c.videos);
    EXPECT_EQ(list->names, c.names);
    auto rewritten = videofile::EncodeVideos(Pointers(list->videos), list->names);
    auto again = videofile::DecodeVideoList(rewritten, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->names, c.names);
    ASSERT_EQ(again->videos.size(), c.videos);
    for (std::size_t i = 0; i < c.videos; ++i) ExpectSame(again->videos[i], list->videos[i]);
    if (c.videos == 1) {
      EXPECT_EQ(rewritten, peer) << "the same records as Mono writes them";
    }
  }
  std::vector<Video> ours = {Video(1, 1, 1, 1, 1, "d", false, 1)};
  std::string error;
  auto list = videofile::DecodeVideoList(videofile::EncodeVideos(Pointers(ours)), error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->names, videofile::VideoNames{});
}

// The direct writer makes exactly the bytes the general encoder makes of the same list, and the direct
// reader gives back exactly what the general decoder gives, names included.
void ExpectSameList(const videofile::VideoList& a, const videofile::VideoList& b) {
  EXPECT_EQ(a.names, b.names);
  ASSERT_EQ(a.videos.size(), b.videos.size());
  for (std::size_t i = 0; i < a.videos.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSame(a.videos[i], b.videos[i]);
  }
}

std::vector<Video> Numbered(std::size_t count) {
  std::vector<Video> out;
  for (std::size_t i = 0; i < count; ++i)
    out.emplace_back(static_cast<std::int32_t>(i % 12 + (i % 5 == 0 ? 1000 : 0)), i * 0.5f, i * 0.25f,
                     1.f / (i + 1), i * 10.f, "clip " + std::to_string(i), i % 3 == 0, i * 2.f);
  return out;
}

TEST(VideoFile, TheDirectWriterAndReaderMatchTheGeneralOnes) {
  struct Case {
    const char* name;
    std::vector<Video> videos;
    videofile::VideoNames names;
  };
  const videofile::VideoNames peer{"Video", kPeerLibrary};
  std::vector<Case> cases = {
      {"empty", {}, {}},
      {"one", {Video(3, 1, 2, 3, 4, "jeden", true, 5)}, {}},
      {"four, a full array", Numbered(4), {}},
      {"five, three nulls of padding", Numbered(5), {}},
      {"300, a short null run", Numbered(300), {}},
      {"600, a long null run", Numbered(600), {}},
      {"odd texts",
       {Video(0, 0, 0, 0, 0, "", false, 0), Video(1, 0, 0, 0, 0, std::string(127, 'a'), false, 0),
        Video(2, 0, 0, 0, 0, std::string(128, 'b'), true, 0),
        Video(3, 0, 0, 0, 0, std::string(16384, 'c'), false, 0),
        Video(4, 0, 0, 0, 0, std::string("nul\0inside\nand a newline", 24), false, 0)},
       {}},
      {"multi-byte text",
       {Video(5, 1, 1, 1, 1, "zażółć gęślą jaźń", false, 1),
        Video(6, 1, 1, 1, 1, "日本語のテキスト", true, 1), Video(7, 1, 1, 1, 1, "🎬🎥 emoji", false, 1)},
       {}},
      {"odd numbers",
       {Video(-5, -0.0f, NAN, INFINITY, -INFINITY, "x", true, std::bit_cast<float>(0x7FC01234u)),
        Video(2147483647, 1e-45f, 3.4e38f, 0, 0, "y", false, -1)},
       {}},
      {"a peer's names", Numbered(9), peer},
      {"names in other scripts", Numbered(2), {"Gra.Wideo", "Biblioteka ŁĘ, Version=1.0.0.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Video> videos = c.videos;
    const auto pointers = Pointers(videos);
    const auto general = videofile::EncodeVideosGeneral(pointers, c.names);
    ASSERT_FALSE(general.empty());
    EXPECT_EQ(videofile::EncodeVideos(pointers, c.names), general);
    std::string text;
    ASSERT_TRUE(videofile::EncodeVideos(pointers, c.names, text));
    EXPECT_EQ(text, std::string(general.begin(), general.end()));
    std::string error;
    auto direct = videofile::DecodeVideoListDirect(general, error);
    ASSERT_TRUE(direct) << "the game's own layout is read directly";
    auto slow = videofile::DecodeVideoListGeneral(general, error);
    ASSERT_TRUE(slow) << error;
    ExpectSameList(*direct, *slow);
    EXPECT_EQ(direct->names, c.names);
    ASSERT_EQ(direct->videos.size(), videos.size());
    for (std::size_t i = 0; i < videos.size(); ++i) ExpectSame(direct->videos[i], videos[i]);
  }
}

// The game's own layout written by hand, so that a stream can declare one thing and hold another: the
// list's _size, its array's length and the minimal videos (no description) that follow. Ids as the game
// writes them: the list 1, the library 2, the array 3, the records from 4.
std::vector<std::uint8_t> MinimalVideos(std::int32_t size, std::int32_t length, std::int32_t records) {
  std::vector<std::uint8_t> b;
  const auto u8 = [&](std::uint8_t v) { b.push_back(v); };
  const auto i32 = [&](std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  const auto str = [&](std::string_view text) {
    u8(static_cast<std::uint8_t>(text.size()));  // all below 128
    b.insert(b.end(), text.begin(), text.end());
  };
  const videofile::VideoNames names;
  u8(0x00), i32(1), i32(-1), i32(1), i32(0);
  u8(0x0C), i32(2), str(names.library);
  u8(0x04), i32(1),
      str("System.Collections.Generic.List`1[[" + names.className + ", " + names.library + "]]");
  i32(3), str("_items"), str("_size"), str("_version"), u8(4), u8(0), u8(0);
  str(names.className + "[]"), i32(2), u8(8), u8(8);
  u8(0x09), i32(3), i32(size), i32(size);
  u8(0x07), i32(3), u8(0), i32(1), i32(length), u8(4), str(names.className), i32(2);
  for (std::int32_t i = 0; i < records; ++i) u8(0x09), i32(4 + i);
  if (length > records) u8(0x0E), i32(length - records);
  for (std::int32_t i = 0; i < records; ++i) {
    if (i == 0) {
      u8(0x05), i32(4), str(names.className), i32(8);
      for (const char* member :
           {"Type", "Likes", "Comments", "Shares", "Views", "Description", "IsFollowed", "ViewsUnWithdrawed"})
        str(member);
      for (std::uint8_t kind : {0, 0, 0, 0, 0, 1, 0, 0}) u8(kind);
      for (std::uint8_t primitive : {8, 11, 11, 11, 11, 1, 11}) u8(primitive);
      i32(2);
    } else {
      u8(0x01), i32(4 + i), i32(4);
    }
    i32(i), i32(0), i32(0), i32(0), i32(0), u8(0x0A), u8(0), i32(0);
  }
  u8(0x0B);
  return b;
}

// A channel holds at most 100,000 videos. A longer one, or a stream that only says it is, is refused
// with a message naming both numbers, in the game's layout before anything is allocated for its records,
// and read the general way (an array padded past what a growing list reaches) once the list is known;
// the hostile declarations around it get their own messages, never an out-of-memory.
TEST(VideoFile, RefusesChannelsLongerThanTheGameKeeps) {
  constexpr std::int32_t kMost = 100000;
  const std::string tooMany = "the channel has 100001 videos, more than the 100000 this game keeps";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty: all 100,000 videos read
    bool direct;        // read or refused by the direct reader
  };
  const Case cases[] = {
      {"at the limit", MinimalVideos(kMost, 131072, kMost), "", true},
      {"at the limit, read the general way", MinimalVideos(kMost, 2 * kMost + 1, kMost), "", false},
      {"one more", MinimalVideos(kMost + 1, 131072, kMost + 1), tooMany, true},
      {"one more, read the general way", MinimalVideos(kMost + 1, 2 * kMost + 3, kMost + 1), tooMany, false},
      {"one more declared, four held", MinimalVideos(kMost + 1, 131072, 4), tooMany, true},
      {"2^31 - 1 declared in a tiny file", MinimalVideos(0x7FFFFFFF, 0x7FFFFFFF, 0),
       "the channel has 2147483647 videos, more than the 100000 this game keeps", true},
      {"an array of 2^31 - 1 in a tiny file", MinimalVideos(3, 0x7FFFFFFF, 3),
       "array length 2147483647 at byte 273 exceeds the memory allowed for this input", false},
      {"more declared than the array holds", MinimalVideos(10, 4, 4),
       "List`1 _size 10 is outside its array of 4", false},
      {"more declared than videos are written", MinimalVideos(8, 8, 5),
       "the video list holds something that is not a video", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto list = videofile::DecodeVideoList(c.bytes, error);
    if (c.error.empty()) {
      ASSERT_TRUE(list) << error;
      EXPECT_EQ(list->videos.size(), std::size_t{kMost});
      EXPECT_EQ(list->videos.back().Type, kMost - 1);
    } else {
      EXPECT_FALSE(list);
      EXPECT_EQ(error, c.error);
    }
    std::string directError;
    const auto direct = videofile::DecodeVideoListDirect(c.bytes, directError);
    EXPECT_EQ(direct || !directError.empty(), c.direct) << directError;
  }
}

// Streams the general decoder reads that are not in the game's layout (a peer's shared texts and null
// descriptions, a record class with one more member, an array of exactly the list's size, a stray library
// record): the direct reader passes them on and the file still reads as before.
TEST(VideoFile, StreamsInAnotherLayoutStillReadTheGeneralWay) {
  std::vector<Video> videos = Numbered(6);
  const auto own = nrbf::Decode(videofile::EncodeVideosGeneral(Pointers(videos)));
  ASSERT_TRUE(own.Ok()) << own.error;
  const auto list = nrbf::ReadList(own.root);
  ASSERT_TRUE(list.Ok()) << list.error;
  const auto exact = nrbf::Encode(nrbf::MakeList(list.element, list.items, nrbf::ListCapacity::Exact));
  ASSERT_TRUE(exact.Ok()) << exact.error;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"shared texts and nulls", PeerFile("peer-videos.bin")},
      {"a longer record class", PeerFile("peer-chain-back.bin")},
      {"records defined ahead", PeerFile("peer-chain-forward.bin")},
      {"an exact array", exact.bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto slow = videofile::DecodeVideoListGeneral(c.bytes, error);
    ASSERT_TRUE(slow) << error;
    auto read = videofile::DecodeVideoList(c.bytes, error);
    ASSERT_TRUE(read) << error;
    ExpectSameList(*read, *slow);
    if (auto direct = videofile::DecodeVideoListDirect(c.bytes, error)) ExpectSameList(*direct, *slow);
  }
}

// Every single flipped bit of a small file: what the direct reader still takes, the general decoder
// takes too, with the same records; what it passes on is read or refused the general way, with a message.
TEST(VideoFile, TheDirectReaderNeverTakesWhatTheGeneralOneRefuses) {
  std::vector<Video> videos = {Video(1, 2, 3, 4, 5, "opis", true, 6), Video(2, 7, 8, 9, 10, "ż", false, 11),
                               Video(3, 0, 0, 0, 0, "", false, 0), Video(4, 1, 1, 1, 1, "x", true, 1),
                               Video(5, 1, 1, 1, 1, "y", false, 1)};
  const auto bytes = videofile::EncodeVideos(Pointers(videos));
  int taken = 0, passedOn = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << bit);
      auto flipped = bytes;
      flipped[at] ^= static_cast<std::uint8_t>(1u << bit);
      std::string error;
      auto direct = videofile::DecodeVideoListDirect(flipped, error);
      EXPECT_TRUE(error.empty()) << error;
      auto slow = videofile::DecodeVideoListGeneral(flipped, error);
      auto read = videofile::DecodeVideoList(flipped, error);
      if (direct) {
        ++taken;
        ASSERT_TRUE(slow) << error;
        ExpectSameList(*direct, *slow);
      } else {
        ++passedOn;
        ASSERT_EQ(read.has_value(), slow.has_value());
        if (!read) {
          EXPECT_FALSE(error.empty());
        }
      }
      if (read && slow) ExpectSameList(*read, *slow);
    }
  }
  // Flips inside numbers and texts still read; flips of the structure do not.
  EXPECT_GT(taken, 100);
  EXPECT_GT(passedOn, 100);
}

// One record referenced from every slot of the list is a few bytes a slot but a whole video (and its
// description) each once read: refused past what a file of that size may expand to.
TEST(VideoFile, BoundsWhatSharedRecordsExpandTo) {
  const auto shared = [](std::size_t description, std::size_t slots) {
    std::vector<Video> one = {Video(1, 2, 3, 4, 5, std::string(description, 'o'), true, 6)};
    std::string error;
    auto decoded = nrbf::Decode(videofile::EncodeVideos(Pointers(one)));
    auto list = nrbf::ReadList(decoded.root);
    EXPECT_TRUE(list.Ok()) << list.error;
    auto bytes =
        nrbf::Encode(nrbf::MakeList(list.element, std::vector<nrbf::Value>(slots, list.items.at(0))));
    EXPECT_TRUE(bytes.Ok()) << bytes.error;
    return bytes.bytes;
  };
  std::string error;
  auto few = videofile::DecodeVideos(shared(1000, 1000), error);
  ASSERT_TRUE(few) << error;
  EXPECT_EQ(few->size(), 1000u);
  EXPECT_EQ(few->back().Description, std::string(1000, 'o'));
  error.clear();
  EXPECT_FALSE(videofile::DecodeVideos(shared(1000, 100000), error));
  EXPECT_NE(error.find("expand beyond the memory allowed"), std::string::npos) << error;
}

// Every allocation of a read and a write, failed in turn: each failure is a refusal with a message (or,
// when it hit only the freeing of a node, makes no difference), never a crash; a write that runs out of
// memory gives nothing to write rather than part of a file.
TEST(VideoFile, RunningOutOfMemoryIsACleanRefusal) {
  const auto videos = PeerFile("peer-videos.bin");
  const auto paths = PeerFile("peer-paths.bin");
  std::string error;
  auto records = videofile::DecodeVideos(videos, error);
  ASSERT_TRUE(records) << error;
  const std::vector<Video*> pointers = Pointers(*records);
  const videofile::VideoNames names{"Video", kPeerLibrary};
  struct Case {
    const char* name;
    std::function<std::optional<std::size_t>(std::string&)> run;  // the entries read, or nullopt
    std::size_t entries;
    // Allocations that can fail at all: the direct writer makes only a few.
    int refusals = 10;
  };
  const auto count = [](const auto& read) -> std::optional<std::size_t> {
    if (!read) return std::nullopt;
    return read->size();
  };
  const auto writing = [&](auto encode) {
    return [&, encode](std::string& e) -> std::optional<std::size_t> {
      auto bytes = encode(pointers, names);
      test::AllocationFailed();  // only the write may fail
      if (bytes.empty()) {
        e = "out of memory";
        return std::nullopt;
      }
      return count(videofile::DecodeVideos(bytes, e));
    };
  };
  const Case cases[] = {
      {"reading videos", [&](std::string& e) { return count(videofile::DecodeVideos(videos, e)); }, 5},
      {"reading paths", [&](std::string& e) { return count(videofile::DecodePaths(paths, e)); }, 5},
      {"writing videos", writing([](const std::vector<Video*>& v, const videofile::VideoNames& n) {
         return videofile::EncodeVideos(v, n);
       }),
       5, 2},
      {"writing videos the general way",
       writing([](const std::vector<Video*>& v, const videofile::VideoNames& n) {
         return videofile::EncodeVideosGeneral(v, n);
       }),
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long n = 0;
    int refused = 0;
    for (;; ++n) {
      std::string message;
      test::FailAllocation(n);
      const auto entries = c.run(message);
      const bool failed = test::AllocationFailed();
      if (entries) {
        EXPECT_EQ(*entries, c.entries) << "allocation " << n;
      } else {
        ++refused;
        EXPECT_NE(message.find("out of memory"), std::string::npos) << "allocation " << n << ": " << message;
      }
      if (!failed) break;
    }
    EXPECT_GT(refused, c.refusals);
  }
}

}  // namespace
}  // namespace plk
