#include "game/VideoFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace plk {
namespace {

std::vector<Video*> Pointers(std::vector<Video>& videos) {
  std::vector<Video*> out;
  for (Video& v : videos) out.push_back(&v);
  return out;
}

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
    const Video& a = videos[i];
    const Video& b = (*back)[i];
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

}  // namespace
}  // namespace plk
