#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plk {

// UTF-8 helpers: limits and counters of text fields count characters, not bytes.
std::size_t Utf8Length(std::string_view text);
// The first `count` characters of `text` (never cuts a character in half).
std::string_view Utf8Prefix(std::string_view text, std::size_t count);
// Removes the last character, if any.
void Utf8PopBack(std::string& text);
// True when the bytes are well-formed UTF-8.
bool Utf8Valid(std::string_view text);
// The text with every byte that is not part of a well-formed character replaced by U+FFFD, so text from
// a file or a peer can never break what shows, measures or encodes it.
std::string Utf8Repaired(std::string_view text);
// The text as a label may show what others typed: repaired, without the characters that break or
// disguise a line (C0 and C1 controls, and the marks, embeddings, overrides and isolates that turn the
// direction of the text after them), then cut to its first `most` characters.
std::string Utf8Displayable(std::string_view text, std::size_t most);

}  // namespace plk
