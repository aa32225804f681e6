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

}  // namespace plk
