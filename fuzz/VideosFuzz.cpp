#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/VideoFile.h"

namespace {

using plk::videofile::VideoList;

bool Same(const VideoList& a, const VideoList& b) {
  if (!(a.names == b.names) || a.videos.size() != b.videos.size()) return false;
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  for (std::size_t i = 0; i < a.videos.size(); ++i) {
    const plk::Video& x = a.videos[i];
    const plk::Video& y = b.videos[i];
    if (x.Type != y.Type || bits(x.Likes) != bits(y.Likes) || bits(x.Comments) != bits(y.Comments) ||
        bits(x.Shares) != bits(y.Shares) || bits(x.Views) != bits(y.Views) ||
        x.Description != y.Description || x.IsFollowed != y.IsFollowed ||
        bits(x.ViewsUnWithdrawed) != bits(y.ViewsUnWithdrawed))
      return false;
  }
  return true;
}

// Lists this long come only from records shared by many slots; writing them again would only slow the
// search down.
constexpr std::size_t kRewriteLimit = 10000;

}  // namespace

// The direct reader of the video file against the general decoder: what the direct one takes, the general
// one takes with the same records and names; the game's reader takes exactly what the general one takes;
// and whatever is read writes back the same way by both writers, in a layout the direct reader takes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plk::videofile;
  const std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  const auto direct = DecodeVideoListDirect(bytes, error);
  if (!error.empty()) return 0;  // out of memory
  const auto general = DecodeVideoListGeneral(bytes, error);
  const auto game = DecodeVideoList(bytes, error);
  if (direct && (!general || !Same(*direct, *general))) __builtin_trap();
  if (game.has_value() != general.has_value()) __builtin_trap();
  if (!general) return 0;
  if (!Same(*game, *general)) __builtin_trap();
  if (general->videos.size() > kRewriteLimit) return 0;
  std::vector<plk::Video*> pointers;
  for (const plk::Video& v : general->videos) pointers.push_back(const_cast<plk::Video*>(&v));
  const auto written = EncodeVideos(pointers, general->names);
  if (written.empty() || written != EncodeVideosGeneral(pointers, general->names)) __builtin_trap();
  const auto again = DecodeVideoListDirect(written, error);
  if (!again || !Same(*again, *general)) __builtin_trap();
  return 0;
}
