#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plk {

// Base64 of RFC 4648 (the standard alphabet, padded), for binary data carried as text.
std::string Base64Encode(std::string_view bytes);
// Decodes text that Base64Encode wrote; spaces and line breaks anywhere are skipped (a pasted code may
// be wrapped). nullopt for any other character, a wrong length or misplaced padding.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace plk
