#include "game/VideoFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "platform/base/Utf8.h"
#include "platform/storage/Nrbf.h"

namespace plk::videofile {

namespace {
using namespace nrbf;

// References let one record or text stand for many list entries; what the entries take in memory may
// exceed the file's size by this floor and a few times that size, no more.
constexpr std::size_t kExpansionFloor = std::size_t{16} << 20;
constexpr std::size_t kExpansionPerByte = 4;
constexpr const char* kExpanded = "its references expand beyond the memory allowed for a file of its size";

std::string TooManyVideos(std::size_t count) {
  return "the channel has " + std::to_string(count) + " videos, more than the " +
         std::to_string(kMostVideos) + " this game keeps";
}

// Counts what decoded entries take against the allowance of their file.
class Allowance {
 public:
  explicit Allowance(std::size_t fileSize) : left_(kExpansionFloor + kExpansionPerByte * fileSize) {}

  bool Take(std::size_t size) {
    if (size > left_) return false;
    left_ -= size;
    return true;
  }

 private:
  std::size_t left_;
};

std::shared_ptr<const ClassLayout> VideoLayout(const VideoNames& names) {
  return std::make_shared<const ClassLayout>(
      ClassLayout{names.className,
                  names.library,
                  {{"Type", TypeInfo::Primitive(PrimitiveType::Int32)},
                   {"Likes", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Comments", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Shares", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Views", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Description", TypeInfo::String()},
                   {"IsFollowed", TypeInfo::Primitive(PrimitiveType::Boolean)},
                   {"ViewsUnWithdrawed", TypeInfo::Primitive(PrimitiveType::Single)}}});
}

std::vector<std::uint8_t> Bytes(const Value& root) {
  EncodeResult encoded = Encode(root);
  // Our own values always encode; only memory can run out, and then there is nothing to write.
  return encoded.Ok() ? std::move(encoded.bytes) : std::vector<std::uint8_t>{};
}

// The list of a stream holding one List, or nullopt with the reason.
std::optional<ListResult> ReadListOf(std::span<const std::uint8_t> bytes, std::string& error) {
  DecodeResult decoded = Decode(bytes);
  if (!decoded.Ok()) {
    error = decoded.error;
    return std::nullopt;
  }
  ListResult list = ReadList(decoded.root);
  if (!list.Ok()) {
    error = list.error;
    return std::nullopt;
  }
  return list;
}

template <typename T>
bool Member(const ClassValue& record, const char* name, T& out, std::string& error) {
  const Value* value = record.Find(name);
  const T* typed = value ? value->Get<T>() : nullptr;
  if (!typed) {
    error = std::string("video record without a readable \"") + name + "\"";
    return false;
  }
  out = *typed;
  return true;
}

std::optional<VideoList> ReadVideos(std::span<const std::uint8_t> bytes, std::string& error) {
  auto list = ReadListOf(bytes, error);
  if (!list) return std::nullopt;
  VideoList result;
  // A list of records of one class names it as its element type.
  if (list->element.kind == BinaryType::Class) {
    result.names.className = list->element.className;
    result.names.library = list->element.library;
  }
  if (list->items.size() > kMostVideos) {
    error = TooManyVideos(list->items.size());
    return std::nullopt;
  }
  Allowance allowance(bytes.size());
  result.videos.reserve(list->items.size());
  for (const Value& item : list->items) {
    const ClassValue* record = item.AsClass();
    if (!record) {
      error = "the video list holds something that is not a video";
      return std::nullopt;
    }
    Video v;
    // Descriptions may be null in files written elsewhere; that reads as an empty text.
    const Value* description = record->Find("Description");
    if (!description || (!description->IsNull() && !description->Get<std::string>())) {
      error = "video record without a readable \"Description\"";
      return std::nullopt;
    }
    const auto* text = description->Get<std::string>();
    if (!allowance.Take(sizeof(Video) + (text ? text->size() : 0))) {
      error = std::string("the video list ") + kExpanded;
      return std::nullopt;
    }
    if (text) v.Description = *text;
    float unwithdrawn = 0;
    if (!Member(*record, "Type", v.Type, error) || !Member(*record, "Likes", v.Likes, error) ||
        !Member(*record, "Comments", v.Comments, error) || !Member(*record, "Shares", v.Shares, error) ||
        !Member(*record, "Views", v.Views, error) || !Member(*record, "IsFollowed", v.IsFollowed, error) ||
        !Member(*record, "ViewsUnWithdrawed", unwithdrawn, error))
      return std::nullopt;
    v.ViewsUnWithdrawed = unwithdrawn;
    result.videos.push_back(std::move(v));
  }
  return result;
}

std::optional<std::vector<std::optional<std::string>>> ReadPaths(std::span<const std::uint8_t> bytes,
                                                                 std::string& error) {
  auto list = ReadListOf(bytes, error);
  if (!list) return std::nullopt;
  Allowance allowance(bytes.size());
  std::vector<std::optional<std::string>> paths;
  paths.reserve(list->items.size());
  for (Value& item : list->items) {
    auto* text = std::get_if<std::string>(&item.data);
    if (!item.IsNull() && !text) {
      error = "the clip list holds something that is not a text";
      return std::nullopt;
    }
    if (!allowance.Take(sizeof(std::optional<std::string>) + (text ? text->size() : 0))) {
      error = std::string("the clip list ") + kExpanded;
      return std::nullopt;
    }
    if (text) {
      paths.emplace_back(std::move(*text));
    } else {
      paths.emplace_back();
    }
  }
  return paths;
}
// The video list as the game writes it, read and written directly: one pass over the bytes, no value
// graph. The layout is exactly what the general encoder makes of a List of Video (the same bytes), and
// the reader takes only streams laid out that way; anything else goes to the general decoder.
namespace direct {

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kMembers[8] = {"Type",  "Likes",       "Comments",   "Shares",
                                          "Views", "Description", "IsFollowed", "ViewsUnWithdrawed"};
// Record types, member kinds and primitive codes of the format.
enum : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kNullMultiple256 = 13,
  kNullMultiple = 14,
};
constexpr std::uint8_t kKindPrimitive = 0, kKindString = 1, kKindClass = 4;
constexpr std::uint8_t kInt32 = 8, kSingle = 11, kBoolean = 1;
constexpr std::uint8_t kKinds[8] = {kKindPrimitive, kKindPrimitive, kKindPrimitive, kKindPrimitive,
                                    kKindPrimitive, kKindString,    kKindPrimitive, kKindPrimitive};
// The primitive codes of the members that have one, in member order.
constexpr std::uint8_t kPrimitives[7] = {kInt32, kSingle, kSingle, kSingle, kSingle, kBoolean, kSingle};

std::size_t Capacity(std::size_t count) {
  if (count == 0) return 0;
  std::size_t length = 4;
  while (length < count) length *= 2;
  return length;
}

std::string ListName(const VideoNames& names) {
  return std::string(kListPrefix) + names.className + ", " + names.library + "]]";
}

// Writes into a buffer sized beforehand for the worst case, then cut to what was written.
class Writer {
 public:
  explicit Writer(std::uint8_t* at) : _at(at) {}
  std::uint8_t* At() const { return _at; }
  void Byte(std::uint8_t b) { *_at++ = b; }
  void Int32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    _at[0] = static_cast<std::uint8_t>(u);
    _at[1] = static_cast<std::uint8_t>(u >> 8);
    _at[2] = static_cast<std::uint8_t>(u >> 16);
    _at[3] = static_cast<std::uint8_t>(u >> 24);
    _at += 4;
  }
  void Single(float f) { Int32(std::bit_cast<std::int32_t>(f)); }
  void Length(std::size_t n) {
    for (; n >= 0x80; n >>= 7) Byte(static_cast<std::uint8_t>(n | 0x80));
    Byte(static_cast<std::uint8_t>(n));
  }
  void Raw(std::string_view s) {
    if (!s.empty()) std::memcpy(_at, s.data(), s.size());
    _at += s.size();
  }
  void Text(std::string_view s) {
    Length(s.size());
    Raw(s);
  }
  void Nulls(std::size_t run) {
    if (run == 1) {
      Byte(kObjectNull);
    } else if (run > 1 && run < 256) {
      Byte(kNullMultiple256);
      Byte(static_cast<std::uint8_t>(run));
    } else if (run >= 256) {
      Byte(kNullMultiple);
      Int32(static_cast<std::int32_t>(run));
    }
  }

 private:
  std::uint8_t* _at;
};

// False when the list cannot be written this way (names or texts the general encoder must judge).
template <typename Out>
bool Encode(const std::vector<Video*>& videos, const VideoNames& names, Out& out) {
  if (names.className.empty() || names.library.empty() || !Utf8Valid(names.className) ||
      !Utf8Valid(names.library))
    return false;
  constexpr std::size_t kLimit = std::numeric_limits<std::int32_t>::max() / 4;
  const std::size_t count = videos.size();
  const std::size_t capacity = Capacity(count);
  if (capacity > kLimit) return false;
  const std::string list = ListName(names);
  std::size_t bound = 512 + list.size() + 2 * names.className.size() + names.library.size() + 5 * capacity;
  for (const Video* v : videos) {
    if (!v) continue;
    if (!Utf8Valid(v->Description) || v->Description.size() > kLimit) return false;
    bound += 64 + v->Description.size();
  }
  out.resize(bound);
  Writer w(reinterpret_cast<std::uint8_t*>(out.data()));
  // Object ids: the list 1, the library 2, the array 3, the records in list order, then their texts.
  constexpr std::int32_t kList = 1, kLibraryId = 2, kArray = 3;
  w.Byte(kHeader);
  w.Int32(kList);
  w.Int32(-1);
  w.Int32(1);
  w.Int32(0);
  w.Byte(kLibrary);
  w.Int32(kLibraryId);
  w.Text(names.library);
  w.Byte(kSystemClassWithMembersAndTypes);
  w.Int32(kList);
  w.Text(list);
  w.Int32(3);
  w.Text("_items");
  w.Text("_size");
  w.Text("_version");
  w.Byte(kKindClass);
  w.Byte(kKindPrimitive);
  w.Byte(kKindPrimitive);
  w.Length(names.className.size() + 2);
  w.Raw(names.className);
  w.Raw("[]");
  w.Int32(kLibraryId);
  w.Byte(kInt32);
  w.Byte(kInt32);
  w.Byte(kMemberReference);
  w.Int32(kArray);
  w.Int32(static_cast<std::int32_t>(count));
  w.Int32(static_cast<std::int32_t>(count));
  w.Byte(kBinaryArray);
  w.Int32(kArray);
  w.Byte(0);  // single-dimensional
  w.Int32(1);
  w.Int32(static_cast<std::int32_t>(capacity));
  w.Byte(kKindClass);
  w.Text(names.className);
  w.Int32(kLibraryId);
  std::int32_t id = kArray;
  std::size_t nulls = 0;
  for (const Video* v : videos) {
    if (!v) {
      ++nulls;
      continue;
    }
    w.Nulls(nulls);
    nulls = 0;
    w.Byte(kMemberReference);
    w.Int32(++id);
  }
  w.Nulls(nulls + capacity - count);
  std::int32_t record = kArray;
  std::int32_t text = id;
  std::int32_t metadata = 0;
  for (const Video* v : videos) {
    if (!v) continue;
    ++record;
    if (metadata == 0) {
      metadata = record;
      w.Byte(kClassWithMembersAndTypes);
      w.Int32(record);
      w.Text(names.className);
      w.Int32(8);
      for (std::string_view member : kMembers) w.Text(member);
      for (std::uint8_t kind : kKinds) w.Byte(kind);
      for (std::uint8_t primitive : kPrimitives) w.Byte(primitive);
      w.Int32(kLibraryId);
    } else {
      w.Byte(kClassWithId);
      w.Int32(record);
      w.Int32(metadata);
    }
    w.Int32(v->Type);
    w.Single(v->Likes);
    w.Single(v->Comments);
    w.Single(v->Shares);
    w.Single(v->Views);
    w.Byte(kObjectString);
    w.Int32(++text);
    w.Text(v->Description);
    w.Byte(v->IsFollowed ? 1 : 0);
    w.Single(v->ViewsUnWithdrawed);
  }
  w.Byte(kMessageEnd);
  out.resize(static_cast<std::size_t>(w.At() - reinterpret_cast<std::uint8_t*>(out.data())));
  return true;
}

// Reads forward through the stream; every read checks what is left.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes)
      : _at(bytes.data()), _end(bytes.data() + bytes.size()) {}

  bool AtEnd() const { return _at == _end; }
  bool Byte(std::uint8_t& b) {
    if (_at == _end) return false;
    b = *_at++;
    return true;
  }
  bool Is(std::uint8_t want) {
    std::uint8_t b = 0;
    return Byte(b) && b == want;
  }
  bool Int32(std::int32_t& v) {
    if (_end - _at < 4) return false;
    v = static_cast<std::int32_t>(std::uint32_t{_at[0]} | std::uint32_t{_at[1]} << 8 |
                                  std::uint32_t{_at[2]} << 16 | std::uint32_t{_at[3]} << 24);
    _at += 4;
    return true;
  }
  bool Single(float& f) {
    std::int32_t bits = 0;
    if (!Int32(bits)) return false;
    f = std::bit_cast<float>(bits);
    return true;
  }
  bool IsInt32(std::int32_t want) {
    std::int32_t v = 0;
    return Int32(v) && v == want;
  }
  // A length-prefixed UTF-8 text, the prefix read as the general decoder reads it.
  bool Text(std::string_view& out) {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b) || (shift == 28 && (b & 0xF8) != 0)) return false;
      length |= std::uint32_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) break;
    }
    if (length > static_cast<std::size_t>(_end - _at)) return false;
    out = std::string_view(reinterpret_cast<const char*>(_at), length);
    _at += length;
    return Utf8Valid(out);
  }
  bool IsText(std::string_view want) {
    std::string_view text;
    return Text(text) && text == want;
  }

 private:
  const std::uint8_t* _at;
  const std::uint8_t* _end;
};

// The records and names of a stream in the game's own layout; nullopt for any other stream, which may
// still be a list of videos the general decoder reads (or refuses with its message). It holds the records
// to the same allowance as the general reader and builds no graph, only the records, which take about
// what the file does. A list longer than a channel may be is refused, with `error` set, as soon as its
// _size is read, before anything is allocated for its records.
std::optional<VideoList> Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  Reader in(bytes);
  std::int32_t root = 0, list = 0, library = 0, size = 0, array = 0, length = 0, id = 0;
  std::string_view libraryName, listName, itemsName, className;
  if (!in.Is(kHeader) || !in.Int32(root) || !in.Int32(id) || !in.IsInt32(1) || !in.IsInt32(0)) return {};
  if (!in.Is(kLibrary) || !in.Int32(library) || !in.Text(libraryName) || libraryName.empty()) return {};
  if (!in.Is(kSystemClassWithMembersAndTypes) || !in.Int32(list) || list <= 0 || list != root ||
      !in.Text(listName) || !in.IsInt32(3) || !in.IsText("_items") || !in.IsText("_size") ||
      !in.IsText("_version") || !in.Is(kKindClass) || !in.Is(kKindPrimitive) || !in.Is(kKindPrimitive) ||
      !in.Text(itemsName) || !in.IsInt32(library) || !in.Is(kInt32) || !in.Is(kInt32))
    return {};
  if (!in.Is(kMemberReference) || !in.Int32(array) || array <= list || !in.Int32(size) || !in.Int32(id) ||
      size < 0)
    return {};
  if (!in.Is(kBinaryArray) || !in.IsInt32(array) || !in.Is(0) || !in.IsInt32(1) || !in.Int32(length) ||
      !in.Is(kKindClass) || !in.Text(className) || className.empty() || !in.IsInt32(library))
    return {};
  // The list's own name and its array's type name follow from the record class; a stream that names
  // them otherwise, or that pads the array beyond what a growing list reaches, is read the general way.
  if (length < size || static_cast<std::size_t>(length) > std::max<std::size_t>(4, 2 * std::size_t(size)) ||
      itemsName.size() != className.size() + 2 || !itemsName.starts_with(className) ||
      !itemsName.ends_with("[]") ||
      listName.size() != kListPrefix.size() + className.size() + 2 + libraryName.size() + 2)
    return {};
  if (!listName.starts_with(kListPrefix) ||
      listName.substr(kListPrefix.size(), className.size()) != className ||
      listName.substr(kListPrefix.size() + className.size(), 2) != ", " ||
      listName.substr(kListPrefix.size() + className.size() + 2, libraryName.size()) != libraryName ||
      !listName.ends_with("]]"))
    return {};
  // The first `size` slots refer to the records by ascending ids above the array's; the rest are null.
  const auto count = static_cast<std::size_t>(size);
  if (count > kMostVideos) {
    error = TooManyVideos(count);
    return {};
  }
  if (count > bytes.size() / 5) return {};
  std::vector<std::int32_t> refs;
  refs.reserve(count);
  std::int32_t last = array;
  while (refs.size() < count) {
    std::int32_t ref = 0;
    if (!in.Is(kMemberReference) || !in.Int32(ref) || ref <= last) return {};
    refs.push_back(last = ref);
  }
  for (std::size_t left = static_cast<std::size_t>(length) - count; left > 0;) {
    std::uint8_t record = 0;
    std::int32_t run = 1;
    if (!in.Byte(record)) return {};
    if (record == kNullMultiple256) {
      std::uint8_t small = 0;
      if (!in.Byte(small)) return {};
      run = small;
    } else if (record == kNullMultiple) {
      if (!in.Int32(run)) return {};
    } else if (record != kObjectNull) {
      return {};
    }
    if (run < 1 || static_cast<std::size_t>(run) > left) return {};
    left -= static_cast<std::size_t>(run);
  }
  VideoList result;
  result.names.className = className;
  result.names.library = libraryName;
  result.videos.resize(count);
  // What the general reader allows the decoded records to take for a file of this size.
  std::size_t allowance = kExpansionFloor + kExpansionPerByte * bytes.size();
  std::int32_t metadata = 0;
  std::int32_t text = last;
  for (std::size_t i = 0; i < count; ++i) {
    Video& v = result.videos[i];
    std::uint8_t record = 0;
    if (!in.Byte(record) || !in.IsInt32(refs[i])) return {};
    if (record == kClassWithMembersAndTypes && metadata == 0) {
      metadata = refs[i];
      if (!in.IsText(className) || !in.IsInt32(8)) return {};
      for (std::string_view member : kMembers)
        if (!in.IsText(member)) return {};
      for (std::uint8_t kind : kKinds)
        if (!in.Is(kind)) return {};
      for (std::uint8_t primitive : kPrimitives)
        if (!in.Is(primitive)) return {};
      if (!in.IsInt32(library)) return {};
    } else if (record != kClassWithId || metadata == 0 || !in.IsInt32(metadata)) {
      return {};
    }
    std::uint8_t description = 0, followed = 0;
    float unwithdrawn = 0;
    if (!in.Int32(v.Type) || !in.Single(v.Likes) || !in.Single(v.Comments) || !in.Single(v.Shares) ||
        !in.Single(v.Views) || !in.Byte(description))
      return {};
    if (description == kObjectString) {
      std::string_view words;
      if (!in.Int32(id) || id <= text || !in.Text(words)) return {};
      text = id;
      v.Description = words;
    } else if (description != kObjectNull) {
      return {};
    }
    if (!in.Byte(followed) || followed > 1 || !in.Single(unwithdrawn)) return {};
    v.IsFollowed = followed == 1;
    v.ViewsUnWithdrawed = unwithdrawn;
    const std::size_t takes = sizeof(Video) + v.Description.size();
    if (takes > allowance) return {};
    allowance -= takes;
  }
  if (!in.Is(kMessageEnd) || !in.AtEnd()) return {};
  return result;
}

}  // namespace direct

}  // namespace

std::vector<std::uint8_t> EncodeVideosGeneral(const std::vector<Video*>& videos, const VideoNames& names) {
  try {
    const auto layout = VideoLayout(names);
    std::vector<Value> items;
    items.reserve(videos.size());
    for (const Video* v : videos) {
      if (!v) {
        items.emplace_back();
        continue;
      }
      auto record = std::make_shared<ClassValue>();
      record->layout = layout;
      // One by one: an initializer list would copy every value, description included.
      record->values.reserve(8);
      record->values.emplace_back(v->Type);
      record->values.emplace_back(v->Likes);
      record->values.emplace_back(v->Comments);
      record->values.emplace_back(v->Shares);
      record->values.emplace_back(v->Views);
      record->values.emplace_back(v->Description);
      record->values.emplace_back(v->IsFollowed);
      record->values.emplace_back(v->ViewsUnWithdrawed.Get());
      items.emplace_back(std::move(record));
    }
    return Bytes(MakeList(TypeInfo::Class(names.className, names.library), std::move(items)));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

bool EncodeVideos(const std::vector<Video*>& videos, const VideoNames& names, std::string& out) {
  try {
    if (direct::Encode(videos, names, out)) return true;
    auto bytes = EncodeVideosGeneral(videos, names);
    out.assign(bytes.begin(), bytes.end());
    return !out.empty();
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
}

std::vector<std::uint8_t> EncodeVideos(const std::vector<Video*>& videos, const VideoNames& names) {
  try {
    std::vector<std::uint8_t> out;
    if (direct::Encode(videos, names, out)) return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
  return EncodeVideosGeneral(videos, names);
}

std::optional<VideoList> DecodeVideoListDirect(std::span<const std::uint8_t> bytes, std::string& error) {
  try {
    return direct::Decode(bytes, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while reading the videos";
    return std::nullopt;
  }
}

std::optional<VideoList> DecodeVideoListGeneral(std::span<const std::uint8_t> bytes, std::string& error) {
  try {
    return ReadVideos(bytes, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while reading the videos";
    return std::nullopt;
  }
}

std::optional<VideoList> DecodeVideoList(std::span<const std::uint8_t> bytes, std::string& error) {
  error.clear();
  if (auto list = DecodeVideoListDirect(bytes, error)) return list;
  if (!error.empty()) return std::nullopt;  // too many videos, or out of memory
  return DecodeVideoListGeneral(bytes, error);
}

std::optional<std::vector<Video>> DecodeVideos(std::span<const std::uint8_t> bytes, std::string& error) {
  auto list = DecodeVideoList(bytes, error);
  if (!list) return std::nullopt;
  return std::move(list->videos);
}

std::vector<std::uint8_t> EncodePaths(const std::vector<std::optional<std::string>>& paths) {
  try {
    std::vector<Value> items;
    items.reserve(paths.size());
    for (const auto& p : paths) items.push_back(p ? Value(*p) : Value());
    return Bytes(MakeList(TypeInfo::String(), std::move(items)));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::optional<std::vector<std::optional<std::string>>> DecodePaths(std::span<const std::uint8_t> bytes,
                                                                   std::string& error) {
  try {
    return ReadPaths(bytes, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while reading the clip paths";
    return std::nullopt;
  }
}

}  // namespace plk::videofile
