#include "game/VideoFile.h"

#include <memory>
#include <new>

#include "platform/Nrbf.h"

namespace plk::videofile {

namespace {
using namespace nrbf;

// References let one record or text stand for many list entries; what the entries take in memory may
// exceed the file's size by this floor and a few times that size, no more.
constexpr std::size_t kExpansionFloor = std::size_t{16} << 20;
constexpr std::size_t kExpansionPerByte = 4;
constexpr const char* kExpanded = "its references expand beyond the memory allowed for a file of its size";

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
std::optional<ListResult> ReadListOf(const std::vector<std::uint8_t>& bytes, std::string& error) {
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

std::optional<VideoList> ReadVideos(const std::vector<std::uint8_t>& bytes, std::string& error) {
  auto list = ReadListOf(bytes, error);
  if (!list) return std::nullopt;
  VideoList result;
  // A list of records of one class names it as its element type.
  if (list->element.kind == BinaryType::Class) {
    result.names.className = list->element.className;
    result.names.library = list->element.library;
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
    if (!Member(*record, "Type", v.Type, error) || !Member(*record, "Likes", v.Likes, error) ||
        !Member(*record, "Comments", v.Comments, error) || !Member(*record, "Shares", v.Shares, error) ||
        !Member(*record, "Views", v.Views, error) || !Member(*record, "IsFollowed", v.IsFollowed, error) ||
        !Member(*record, "ViewsUnWithdrawed", v.ViewsUnWithdrawed, error))
      return std::nullopt;
    result.videos.push_back(std::move(v));
  }
  return result;
}

std::optional<std::vector<std::optional<std::string>>> ReadPaths(const std::vector<std::uint8_t>& bytes,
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
}  // namespace

std::vector<std::uint8_t> EncodeVideos(const std::vector<Video*>& videos, const VideoNames& names) {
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
      record->values.emplace_back(v->ViewsUnWithdrawed);
      items.emplace_back(std::move(record));
    }
    return Bytes(MakeList(TypeInfo::Class(names.className, names.library), std::move(items)));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::optional<VideoList> DecodeVideoList(const std::vector<std::uint8_t>& bytes, std::string& error) {
  try {
    return ReadVideos(bytes, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while reading the videos";
    return std::nullopt;
  }
}

std::optional<std::vector<Video>> DecodeVideos(const std::vector<std::uint8_t>& bytes, std::string& error) {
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

std::optional<std::vector<std::optional<std::string>>> DecodePaths(const std::vector<std::uint8_t>& bytes,
                                                                   std::string& error) {
  try {
    return ReadPaths(bytes, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory while reading the clip paths";
    return std::nullopt;
  }
}

}  // namespace plk::videofile
