/*
 * Packs named files into one byte string and reads such a string back. Encode appends fixed-width
 * little-endian fields through Put, then a checksum over all it has written. Decode works in the
 * opposite direction with a bounds-checked Reader: it settles magic, version and checksum before
 * walking the entries, and hands out an archive only when every byte is accounted for. Each
 * refusal sets both a category and a sentence, so callers can branch on one and show the other.
 */
#include "platform/storage/SaveArchive.h"

#include <set>
#include <utility>

#include "platform/storage/SaveTransaction.h"

namespace plk {

namespace {
template <typename T>
void Put(std::string& out, T value) {
  // Going through the unsigned type keeps the shifts well defined for negative values; the 16-bit
  // value 0x0102 goes out as 02 01 on any host.
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : _bytes(bytes) {}
  template <typename T>
  bool Get(T& value) {
    // _pos never passes the end, so this subtraction cannot wrap, whereas adding a huge count to
    // _pos could. A failed read leaves the position and the output unchanged.
    if (_bytes.size() - _pos < sizeof(T)) return false;
    std::make_unsigned_t<T> bits = 0;
    // Without the cast to unsigned char, a byte such as 0xFF could sign-extend and set all the
    // higher bits.
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bits |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(_bytes[_pos + i])) << (8 * i);
    _pos += sizeof(T);
    value = static_cast<T>(bits);
    return true;
  }
  bool Take(std::uint64_t count, std::string& out) {
    if (_bytes.size() - _pos < count) return false;
    out.assign(_bytes.substr(_pos, static_cast<std::size_t>(count)));
    _pos += static_cast<std::size_t>(count);
    return true;
  }
  bool AtEnd() const { return _pos == _bytes.size(); }

 private:
  std::string_view _bytes;
  std::size_t _pos = 0;
};

constexpr std::size_t kHeaderSize = 8 + 4 + 8 + 4;
constexpr std::size_t kTrailerSize = 4;
}  // namespace

std::string SaveArchive::Encode() const {
  std::string out(kMagic);
  Put<std::uint32_t>(out, kVersion);
  Put<std::int64_t>(out, madeAt);
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    Put<std::uint8_t>(out, static_cast<std::uint8_t>(e.kind));
    Put<std::uint16_t>(out, static_cast<std::uint16_t>(e.name.size()));
    out += e.name;
    Put<std::uint64_t>(out, e.bytes.size());
    out += e.bytes;
  }
  // The checksum is computed before Put appends it, so it covers everything but itself.
  Put<std::uint32_t>(out, SaveTransaction::Crc32(out));
  return out;
}

std::optional<SaveArchive> SaveArchive::Decode(std::string_view bytes, const Limits& limits, Refusal& refusal,
                                               std::string& error) {
  auto refuse = [&](Refusal why, std::string text) {
    refusal = why;
    error = std::move(text);
    return std::nullopt;
  };
  refusal = Refusal::None;
  // Four bytes "PLKX" count as Damaged, while empty input is Foreign.
  if (!bytes.starts_with(kMagic)) {
    // A cut copy of our own header is still ours, only short.
    if (bytes.size() < kMagic.size() && kMagic.starts_with(bytes) && !bytes.empty())
      return refuse(Refusal::Damaged, "it is cut short");
    return refuse(Refusal::Foreign, "it is not a progress export");
  }
  Reader in(bytes.substr(kMagic.size()));
  std::uint32_t version = 0;
  if (!in.Get(version)) return refuse(Refusal::Damaged, "it is cut short");
  // Judged before the checksum, because a newer format need not keep its checksum in the same
  // place.
  if (version > kVersion)
    return refuse(Refusal::Newer, "it was made by a newer version of the game (format " +
                                      std::to_string(version) + ", this one reads " +
                                      std::to_string(kVersion) + ")");
  if (version == 0) return refuse(Refusal::Damaged, "its format number is damaged");
  // The smallest archive, with no entries, is 24 + 4 = 28 bytes; this also keeps the trailer
  // subtraction below from wrapping.
  if (bytes.size() < kHeaderSize + kTrailerSize) return refuse(Refusal::Damaged, "it is cut short");
  std::string_view body = bytes.substr(0, bytes.size() - kTrailerSize);
  std::uint32_t stored = 0;
  Reader trailer(bytes.substr(body.size()));
  trailer.Get(stored);
  if (SaveTransaction::Crc32(body) != stored)
    return refuse(Refusal::Damaged, "it is damaged or cut short (its checksum does not match)");

  // Starts at byte 12, past magic and version, and stops before the trailer, so AtEnd later means
  // the entries filled the body exactly.
  Reader entries(body.substr(kMagic.size() + 4));
  SaveArchive archive;
  std::set<std::pair<std::uint8_t, std::string>, std::less<>> seen;
  std::uint32_t count = 0;
  if (!entries.Get(archive.madeAt) || !entries.Get(count)) return refuse(Refusal::Damaged, "it is cut short");
  if (count > kMostEntries) return refuse(Refusal::TooLarge, "it holds too many files");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t kind = 0;
    std::uint16_t nameLength = 0;
    std::uint64_t size = 0;
    Entry e;
    if (!entries.Get(kind) || !entries.Get(nameLength)) return refuse(Refusal::Damaged, "it is cut short");
    if (kind != static_cast<std::uint8_t>(Kind::SaveFile) && kind != static_cast<std::uint8_t>(Kind::Clip))
      return refuse(Refusal::Damaged, "it holds a file of an unknown kind");
    if (nameLength == 0 || nameLength > kLongestName)
      return refuse(Refusal::Damaged, "a file name is damaged");
    if (!entries.Take(nameLength, e.name) || !entries.Get(size))
      return refuse(Refusal::Damaged, "it is cut short");
    e.kind = static_cast<Kind>(kind);
    const std::size_t limit = e.kind == Kind::Clip ? limits.clip : limits.saveFile;
    // Checked before Take copies anything, so a declared size over the limit costs no memory.
    if (size > limit)
      return refuse(Refusal::TooLarge, "its file " + e.name + " is larger than a save may hold");
    if (!entries.Take(size, e.bytes)) return refuse(Refusal::Damaged, "it is cut short");
    // Uniqueness is per kind and name: a save file and a clip may share a name.
    if (!seen.emplace(kind, e.name).second) return refuse(Refusal::Damaged, "it holds " + e.name + " twice");
    archive.entries.push_back(std::move(e));
  }
  if (!entries.AtEnd()) return refuse(Refusal::Damaged, "it has bytes after its last file");
  return archive;
}

// The pointer refers into entries and is invalid once that vector reallocates or is destroyed.
const SaveArchive::Entry* SaveArchive::Find(Kind kind, std::string_view name) const {
  for (const Entry& e : entries)
    if (e.kind == kind && e.name == name) return &e;
  return nullptr;
}

}  // namespace plk
