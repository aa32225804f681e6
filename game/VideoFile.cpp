#include "game/VideoFile.h"

#include <memory>

#include "platform/Nrbf.h"

namespace plk::videofile {

namespace {
using namespace nrbf;

constexpr const char* kVideoClass = "Plinkora.Video";
constexpr const char* kLibrary = "Plinkora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::shared_ptr<const ClassLayout> VideoLayout() {
  static const auto layout = std::make_shared<const ClassLayout>(
      ClassLayout{kVideoClass,
                  kLibrary,
                  {{"Type", TypeInfo::Primitive(PrimitiveType::Int32)},
                   {"Likes", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Comments", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Shares", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Views", TypeInfo::Primitive(PrimitiveType::Single)},
                   {"Description", TypeInfo::String()},
                   {"IsFollowed", TypeInfo::Primitive(PrimitiveType::Boolean)},
                   {"ViewsUnWithdrawed", TypeInfo::Primitive(PrimitiveType::Single)}}});
  return layout;
}

std::vector<std::uint8_t> Bytes(const Value& root) {
  EncodeResult encoded = Encode(root);
  // Our own values always encode; an empty result would be a fault caught by the round-trip tests.
  return encoded.Ok() ? std::move(encoded.bytes) : std::vector<std::uint8_t>{};
}

// The items of a stream holding one List, or nullopt with the reason.
std::optional<std::vector<Value>> ListItems(const std::vector<std::uint8_t>& bytes, std::string& error) {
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
  return std::move(list.items);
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
}  // namespace

std::vector<std::uint8_t> EncodeVideos(const std::vector<Video*>& videos) {
  std::vector<Value> items;
  items.reserve(videos.size());
  for (const Video* v : videos) {
    if (!v) {
      items.emplace_back();
      continue;
    }
    auto record = std::make_shared<ClassValue>();
    record->layout = VideoLayout();
    record->values = {
        Value(v->Type),  Value(v->Likes),       Value(v->Comments),   Value(v->Shares),
        Value(v->Views), Value(v->Description), Value(v->IsFollowed), Value(v->ViewsUnWithdrawed)};
    items.emplace_back(std::move(record));
  }
  return Bytes(MakeList(TypeInfo::Class(kVideoClass, kLibrary), std::move(items)));
}

std::optional<std::vector<Video>> DecodeVideos(const std::vector<std::uint8_t>& bytes, std::string& error) {
  auto items = ListItems(bytes, error);
  if (!items) return std::nullopt;
  std::vector<Video> videos;
  videos.reserve(items->size());
  for (const Value& item : *items) {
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
    if (const auto* text = description->Get<std::string>()) v.Description = *text;
    if (!Member(*record, "Type", v.Type, error) || !Member(*record, "Likes", v.Likes, error) ||
        !Member(*record, "Comments", v.Comments, error) || !Member(*record, "Shares", v.Shares, error) ||
        !Member(*record, "Views", v.Views, error) || !Member(*record, "IsFollowed", v.IsFollowed, error) ||
        !Member(*record, "ViewsUnWithdrawed", v.ViewsUnWithdrawed, error))
      return std::nullopt;
    videos.push_back(std::move(v));
  }
  return videos;
}

std::vector<std::uint8_t> EncodePaths(const std::vector<std::optional<std::string>>& paths) {
  std::vector<Value> items;
  items.reserve(paths.size());
  for (const auto& p : paths) items.push_back(p ? Value(*p) : Value());
  return Bytes(MakeList(TypeInfo::String(), std::move(items)));
}

std::optional<std::vector<std::optional<std::string>>> DecodePaths(const std::vector<std::uint8_t>& bytes,
                                                                   std::string& error) {
  auto items = ListItems(bytes, error);
  if (!items) return std::nullopt;
  std::vector<std::optional<std::string>> paths;
  for (const Value& item : *items) {
    if (item.IsNull()) {
      paths.emplace_back();
    } else if (const auto* text = item.Get<std::string>()) {
      paths.emplace_back(*text);
    } else {
      error = "the clip list holds something that is not a text";
      return std::nullopt;
    }
  }
  return paths;
}

}  // namespace plk::videofile
