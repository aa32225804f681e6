#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Nrbf.h"

// Decodes arbitrary bytes; whatever is accepted must encode and decode back to the same graph.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const plk::nrbf::DecodeResult decoded = plk::nrbf::Decode(std::span(data, size));
  if (!decoded.Ok()) return 0;
  plk::nrbf::ReadList(decoded.root);
  const plk::nrbf::EncodeResult encoded = plk::nrbf::Encode(decoded.root);
  if (!encoded.Ok()) __builtin_trap();
  const plk::nrbf::DecodeResult again = plk::nrbf::Decode(encoded.bytes);
  if (!again.Ok() || !(again.root == decoded.root)) __builtin_trap();
  return 0;
}
