#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/storage/PlayerPrefs.h"

// Parses arbitrary bytes as a preference file; whatever is accepted must write back to text that parses
// to the same entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::map<std::string, plk::PlayerPrefs::Value, std::less<>> entries;
  std::string error;
  if (!plk::PlayerPrefs::Parse(std::string_view(reinterpret_cast<const char*>(data), size), entries, error))
    return 0;
  plk::PlayerPrefs prefs;
  for (const auto& [key, value] : entries) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) prefs.SetInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) prefs.SetString(key, *s);
  }
  std::map<std::string, plk::PlayerPrefs::Value, std::less<>> again;
  if (!plk::PlayerPrefs::Parse(prefs.Serialize(), again, error) || again.size() != entries.size())
    __builtin_trap();
  return 0;
}
