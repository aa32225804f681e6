#include "scene/Content.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/FileSystem.h"

namespace plk {

namespace {
using nlohmann::json;

// Every key the scene reads; checked at load so a missing entry stops start-up with a clear message
// rather than showing an empty label.
constexpr std::array kRequiredTexts{"revenue_title",
                                    "revenue_take",
                                    "revenue_with_ad",
                                    "revenue_note",
                                    "salary_caption",
                                    "withdraw",
                                    "level_caption",
                                    "to_next_level",
                                    "rate_caption",
                                    "tap_caption",
                                    "per_second_caption",
                                    "credits",
                                    "page_upgrades",
                                    "page_inbox",
                                    "page_you",
                                    "page_empty",
                                    "new_video_title",
                                    "new_stock",
                                    "new_stock_hint",
                                    "new_record",
                                    "new_record_hint",
                                    "composer_title",
                                    "composer_description",
                                    "composer_placeholder",
                                    "composer_cancel",
                                    "composer_publish",
                                    "composer_cost",
                                    "required_level",
                                    "empty_title",
                                    "empty_hint",
                                    "you_followers",
                                    "you_likes",
                                    "edit_profile"};
constexpr std::array kRequiredColors{"ink",  "panel", "raised", "coral",    "sky",     "gold",
                                     "mint", "muted", "white",  "heartOff", "backdrop"};

std::optional<json> ReadJson(const std::string& path, std::string& error) {
  auto bytes = files::Read(path, error);
  if (!bytes) return std::nullopt;
  json doc = json::parse(*bytes, nullptr, false);
  if (doc.is_discarded()) {
    error = path + ": not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = path + ": expected an object at the top";
    return std::nullopt;
  }
  return doc;
}
// The category table of the composer; clip and thumbnail paths are relative to the checkout (the parent
// of the content directory) and must exist.
bool LoadCategories(Content& content, std::string& error) {
  std::string path = files::Join(content.directory, "categories.json");
  auto doc = ReadJson(path, error);
  if (!doc) return false;
  auto list = doc->find("categories");
  if (list == doc->end() || !list->is_array() || list->empty()) {
    error = path + ": \"categories\" must be a non-empty list";
    return false;
  }
  std::string root = files::Join(content.directory, "..");
  int index = 0;
  for (const auto& entry : *list) {
    auto fail = [&](const std::string& why) {
      error = path + ": category " + std::to_string(index) + ": " + why;
      return false;
    };
    if (!entry.is_object()) return fail("must be an object");
    auto text = [&](const char* key, std::string& out) {
      auto it = entry.find(key);
      if (it == entry.end() || !it->is_string()) return false;
      out = it->get<std::string>();
      return true;
    };
    VideoToChoose c;
    std::string video, frame;
    if (!text("video", video) || !text("frame", frame) || !text("creditsLink", c.creditsLink))
      return fail("needs the texts \"video\", \"frame\" and \"creditsLink\"");
    auto name = entry.find("name");
    if (name == entry.end() || !name->is_array() || name->size() != 2 || !(*name)[0].is_string() ||
        !(*name)[1].is_string())
      return fail("\"name\" must be a pair [English, Polish]");
    c.name = {(*name)[0].get<std::string>(), (*name)[1].get<std::string>()};
    auto level = entry.find("requiredLevel");
    if (level == entry.end() || !level->is_number_integer())
      return fail("\"requiredLevel\" must be a whole number");
    c.requiredLevel = level->get<std::int32_t>();
    auto size = entry.find("videoSize");
    if (size != entry.end()) {
      if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number() || !(*size)[1].is_number())
        return fail("\"videoSize\" must be [width, height]");
      c.videoSize = {(*size)[0].get<float>(), (*size)[1].get<float>()};
    }
    c.video = files::Join(root, video);
    c.frame = files::Join(root, frame);
    if (!files::IsFile(c.video)) return fail("missing clip " + c.video);
    if (!files::IsFile(c.frame)) return fail("missing thumbnail " + c.frame);
    content.categories.push_back(std::move(c));
    ++index;
  }
  return true;
}
}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  if (text.size() == 7) return Color::Rgb(value);
  return Color::Rgb(value >> 8, static_cast<std::uint8_t>(value & 0xFF));
}

const LocalizedText& Content::TextPair(std::string_view key) const {
  static const LocalizedText kMissing{"?", "?"};
  auto it = texts.find(key);
  return it == texts.end() ? kMissing : it->second;
}

Color Content::Colour(std::string_view key) const {
  auto it = colors.find(key);
  return it == colors.end() ? Color{255, 0, 255, 255} : it->second;
}

std::optional<Content> Content::Load(const std::string& directory, std::string& error) {
  Content content;
  content.directory = directory;

  std::string textsPath = files::Join(directory, "texts.json");
  auto texts = ReadJson(textsPath, error);
  if (!texts) return std::nullopt;
  for (const auto& [key, value] : texts->items()) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_string() || !value[1].is_string()) {
      error = textsPath + ": \"" + key + "\" must be a pair [English, Polish] of strings";
      return std::nullopt;
    }
    content.texts[key] = {value[0].get<std::string>(), value[1].get<std::string>()};
  }
  for (const char* key : kRequiredTexts)
    if (!content.texts.count(key)) {
      error = textsPath + ": missing text \"" + key + "\"";
      return std::nullopt;
    }

  std::string themePath = files::Join(directory, "theme.json");
  auto theme = ReadJson(themePath, error);
  if (!theme) return std::nullopt;
  auto colors = theme->find("colors");
  if (colors == theme->end() || !colors->is_object()) {
    error = themePath + ": missing object \"colors\"";
    return std::nullopt;
  }
  for (const auto& [key, value] : colors->items()) {
    auto color = value.is_string() ? ParseHexColor(value.get<std::string>()) : std::nullopt;
    if (!color) {
      error = themePath + ": colour \"" + key + "\" must be \"#RRGGBB\" or \"#RRGGBBAA\"";
      return std::nullopt;
    }
    content.colors[key] = *color;
  }
  for (const char* key : kRequiredColors)
    if (!content.colors.count(key)) {
      error = themePath + ": missing colour \"" + key + "\"";
      return std::nullopt;
    }
  if (!LoadCategories(content, error)) return std::nullopt;
  auto palette = theme->find("clipPalette");
  if (palette == theme->end() || !palette->is_array() || palette->size() < 2) {
    error = themePath + ": \"clipPalette\" must list at least two colours";
    return std::nullopt;
  }
  for (const auto& value : *palette) {
    auto color = value.is_string() ? ParseHexColor(value.get<std::string>()) : std::nullopt;
    if (!color) {
      error = themePath + ": every \"clipPalette\" entry must be \"#RRGGBB\"";
      return std::nullopt;
    }
    content.clipPalette.push_back(*color);
  }
  return content;
}

}  // namespace plk
