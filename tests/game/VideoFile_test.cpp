#include "game/VideoFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/Nrbf.h"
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
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.ViewsUnWithdrawed),
            std::bit_cast<std::uint32_t>(b.ViewsUnWithdrawed));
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
  EXPECT_FALSE(videofile::DecodeVideos(shared(1000, 200000), error));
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
  };
  const auto count = [](const auto& read) -> std::optional<std::size_t> {
    if (!read) return std::nullopt;
    return read->size();
  };
  const Case cases[] = {
      {"reading videos", [&](std::string& e) { return count(videofile::DecodeVideos(videos, e)); }, 5},
      {"reading paths", [&](std::string& e) { return count(videofile::DecodePaths(paths, e)); }, 5},
      {"writing videos",
       [&](std::string& e) -> std::optional<std::size_t> {
         auto bytes = videofile::EncodeVideos(pointers, names);
         test::AllocationFailed();  // only the write may fail
         if (bytes.empty()) {
           e = "out of memory";
           return std::nullopt;
         }
         return count(videofile::DecodeVideos(bytes, e));
       },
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
    EXPECT_GT(refused, 10);
  }
}

}  // namespace
}  // namespace plk
