/*
 * Feeds the fuzzer's bytes to the general NRBF decoder and, when it accepts them, encodes and
 * decodes the graph again, trapping if anything changed. The same bytes then go to the game's
 * readers of the video list and of the clip paths, which get the same round trip. Input that a
 * reader turns down ends its check quietly, since refusal is a valid answer.
 */
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/VideoFile.h"
#include "platform/storage/Nrbf.h"

namespace {

bool Same(const plk::Video& a, const plk::Video& b) {
  // Floats are compared by their bits: under == a NaN would differ from itself, and 0 and -0 would
  // pass as equal.
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  return a.Type == b.Type && bits(a.Likes) == bits(b.Likes) && bits(a.Comments) == bits(b.Comments) &&
         bits(a.Shares) == bits(b.Shares) && bits(a.Views) == bits(b.Views) &&
         a.Description == b.Description && a.IsFollowed == b.IsFollowed &&
         bits(a.ViewsUnWithdrawed) == bits(b.ViewsUnWithdrawed);
}

// The game's two readers: what they accept must write back to a file that reads the same.
void SaveFiles(const std::vector<std::uint8_t>& bytes) {
  using namespace plk::videofile;
  std::string error;
  if (auto list = DecodeVideoList(bytes, error)) {
    std::vector<plk::Video*> pointers;
    for (plk::Video& v : list->videos) pointers.push_back(&v);
    // The names read from the file go back in with the videos, so the second read can be held to
    // the same names.
    auto again = DecodeVideoList(EncodeVideos(pointers, list->names), error);
    if (!again || !(again->names == list->names) || again->videos.size() != list->videos.size())
      __builtin_trap();
    for (std::size_t i = 0; i < list->videos.size(); ++i) {
      if (!Same(list->videos[i], again->videos[i])) __builtin_trap();
    }
  }
  if (auto paths = DecodePaths(bytes, error)) {
    auto again = DecodePaths(EncodePaths(*paths), error);
    if (!again || *again != *paths) __builtin_trap();
  }
}

}  // namespace

// Decodes arbitrary bytes; whatever is accepted must encode and decode back to the same graph.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const plk::nrbf::DecodeResult decoded = plk::nrbf::Decode(std::span(data, size));
  if (!decoded.Ok()) return 0;
  // The result is dropped; the call only has to survive whatever graph was accepted.
  plk::nrbf::ReadList(decoded.root);
  const plk::nrbf::EncodeResult encoded = plk::nrbf::Encode(decoded.root);
  if (!encoded.Ok()) __builtin_trap();
  const plk::nrbf::DecodeResult again = plk::nrbf::Decode(encoded.bytes);
  if (!again.Ok() || !(again.root == decoded.root)) __builtin_trap();
  SaveFiles(std::vector<std::uint8_t>(data, data + size));
  return 0;
}
