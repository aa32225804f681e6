/*
 * Counts, cuts and checks UTF-8 text byte by byte without decoding code points. The length, prefix
 * and pop helpers find characters by their first byte, since continuation bytes have the form
 * 10xxxxxx; they do not check the text, which is the job of Utf8Valid.
 */
#include "platform/Utf8.h"

#include <cstdint>
#include <cstring>

namespace plk {

namespace {
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}
}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if (!IsContinuation(c)) ++count;
  return count;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // Tested at the start of a character, so the cut falls after the last byte of the one before.
    // For "aéb" and a count of 2 it returns at i = 3, keeping both bytes of "é".
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

void Utf8PopBack(std::string& text) {
  while (!text.empty()) {
    unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes come off first; the loop ends with the first byte of the character.
    if (!IsContinuation(last)) break;
  }
}

bool Utf8Valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Plain ASCII, eight bytes at a time: the usual text of a save file.
    std::uint64_t word = 0;
    if (text.size() - i >= sizeof word) {
      std::memcpy(&word, text.data() + i, sizeof word);
      // A set top bit in one of the eight bytes means non-ASCII, and the word is then checked from
      // its first byte by the slower path.
      if ((word & 0x8080808080808080u) == 0) {
        i += sizeof word;
        continue;
      }
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (c >= 0xC2 && c <= 0xDF)
      extra = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      extra = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      extra = 3;
    else if (c >= 0x80)
      return false;
    // The first byte plus `extra` more must fit, which also keeps the reads below inside the text.
    if (text.size() - i <= extra) return false;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    if (extra > 0) {
      unsigned char second = static_cast<unsigned char>(text[i + 1]);
      unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
      unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
      if (second < lo || second > hi) return false;
    }
    for (std::size_t k = 1; k <= extra; ++k)
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace plk
