#include "platform/base/Utf8.h"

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
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

void Utf8PopBack(std::string& text) {
  while (!text.empty()) {
    unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if (!IsContinuation(last)) break;
  }
}

namespace {
// The length of the well-formed character at `i`, or 0 when the bytes there are not one.
std::size_t SequenceAt(std::string_view text, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  std::size_t extra = 0;
  if (c < 0x80)
    return 1;
  else if (c >= 0xC2 && c <= 0xDF)
    extra = 1;
  else if (c >= 0xE0 && c <= 0xEF)
    extra = 2;
  else if (c >= 0xF0 && c <= 0xF4)
    extra = 3;
  else
    return 0;
  if (text.size() - i <= extra) return 0;
  // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
  unsigned char second = static_cast<unsigned char>(text[i + 1]);
  unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
  unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
  if (second < lo || second > hi) return 0;
  for (std::size_t k = 1; k <= extra; ++k)
    if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return 0;
  return extra + 1;
}

// Plain ASCII, eight bytes at a time: the usual text of a save file.
bool AsciiWordAt(std::string_view text, std::size_t i) {
  std::uint64_t word = 0;
  if (text.size() - i < sizeof word) return false;
  std::memcpy(&word, text.data() + i, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// The code point of the well-formed character of `length` bytes at `i`.
char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t length) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(text[i]) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return c;
}

// Controls, the direction marks (ALM, LRM, RLM), the line and paragraph separators, the embeddings and
// overrides (LRE to RLO), the isolates (LRI to PDI), the zero-width no-break space and the interlinear
// annotation marks: nothing a name needs, and each can break a row or reorder what follows it.
bool IsHidden(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB);
}
}  // namespace

bool Utf8Valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (AsciiWordAt(text, i)) {
      i += sizeof(std::uint64_t);
      continue;
    }
    std::size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Utf8Repaired(std::string_view text) {
  if (Utf8Valid(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = SequenceAt(text, i);
    if (n == 0) {
      // Each byte that starts no well-formed character becomes one U+FFFD.
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string Utf8Displayable(std::string_view text, std::size_t most) {
  std::string valid = Utf8Repaired(text);
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < valid.size() && shown < most;) {
    std::size_t n = SequenceAt(valid, i);
    if (!IsHidden(CodePointAt(valid, i, n))) {
      out.append(valid, i, n);
      ++shown;
    }
    i += n;
  }
  return out;
}

}  // namespace plk
