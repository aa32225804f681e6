/*
 * Turns bytes into Base64 text and back. Encoding packs three bytes into 24 bits and writes them
 * as four characters, padding the last group; decoding gathers four characters and unpacks them,
 * using a reverse table built from the same alphabet at compile time. Decoding is strict, and the
 * first error discards the whole result.
 */
#include "platform/base/Base64.h"

#include <array>
#include <cstdint>

namespace plk {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeValues() {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  // 'A' maps to 0 and '/' to 63; bytes outside the alphabet keep -1.
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}
constexpr auto kValues = MakeValues();

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Goes through unsigned char, or bytes from 0x80 up would sign-extend over their neighbours in
  // the group.
  auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // "Hi!" is 0x486921, which splits into 18, 6, 36 and 33 and gives "SGkh".
    std::uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
  }
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    // The missing bytes count as zero bits: a lone "A" is 0x410000 and gives "QQ==".
    std::uint32_t n = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t quad = 0;
  int have = 0;     // characters of the current group of four
  int padding = 0;  // '=' seen: only at the end of the last group
  for (char c : text) {
    if (IsSpace(c)) continue;
    if (c == '=') {
      // Padding can only be the third or fourth character, since one character carries just 6
      // bits, less than a byte.
      if (have < 2) return std::nullopt;
      ++padding;
      quad <<= 6;
      ++have;
    } else {
      std::int8_t v = kValues[static_cast<unsigned char>(c)];
      if (v < 0 || padding > 0) return std::nullopt;
      quad = quad << 6 | static_cast<std::uint32_t>(v);
      ++have;
    }
    if (have == 4) {
      out += static_cast<char>(quad >> 16);
      if (padding < 2) out += static_cast<char>(quad >> 8 & 0xFF);
      if (padding < 1) out += static_cast<char>(quad & 0xFF);
      // "QR==" leaves 0x1000 in the low 16 bits and is refused, while "QQ==" leaves zero and gives
      // "A".
      if (padding > 0) {
        // The bits that padding stands for must be zero, so one text decodes one way only.
        if ((padding == 1 && (quad & 0xFF)) || (padding == 2 && (quad & 0xFFFF))) return std::nullopt;
      }
      quad = 0;
      have = 0;
      if (padding > 0) padding = 3;  // nothing may follow a padded group
    }
  }
  // A group left unfinished, such as "QQ=", is an error.
  if (have != 0) return std::nullopt;
  return out;
}

}  // namespace plk
