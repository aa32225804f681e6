#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

// Several named files carried as one: a save taken to another computer. The layout (little-endian):
//
//   8 bytes  "PLKX\r\n\x1a\n" (the line-ending and end-of-file bytes show a transfer that changed them)
//   u32      format version (kVersion)
//   i64      when it was made, seconds since 1970 (UTC)
//   u32      number of entries
//   entries  u8 kind, u16 name length, the name, u64 size, the bytes
//   u32      CRC-32 (of zip and PNG) of everything before it
//
// The bytes of every entry are carried as they are.
class SaveArchive {
 public:
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::string_view kMagic{"PLKX\r\n\x1a\n", 8};
  // The most entries and the longest name a reader accepts.
  static constexpr std::size_t kMostEntries = 100'000;
  static constexpr std::size_t kLongestName = 255;

  enum class Kind : std::uint8_t { SaveFile = 1, Clip = 2 };
  struct Entry {
    Kind kind = Kind::SaveFile;
    std::string name;
    std::string bytes;
  };
  std::int64_t madeAt = 0;
  std::vector<Entry> entries;

  std::string Encode() const;

  // Why a reading was refused.
  enum class Refusal { None, Foreign, Newer, Damaged, TooLarge };
  struct Limits {
    // The most bytes one entry of each kind may hold.
    std::size_t saveFile = 0;
    std::size_t clip = 0;
  };
  // Reads an archive; nullopt with the refusal and one line saying why. Nothing but a whole archive of
  // this or an older version, every entry within its limit, is accepted.
  static std::optional<SaveArchive> Decode(std::string_view bytes, const Limits& limits, Refusal& refusal,
                                           std::string& error);

  const Entry* Find(Kind kind, std::string_view name) const;
};

}  // namespace plk
