#include "scene/Content.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/FileSystem.h"

namespace plk {

namespace {
using nlohmann::json;

// Every key the scene reads; checked at load so a missing entry stops start-up with a clear message
// rather than showing an empty label.
constexpr std::array kRequiredTexts{"upgrade_level",
                                    "revenue_title",
                                    "revenue_take",
                                    "revenue_with_ad",
                                    "revenue_note",
                                    "offline_title",
                                    "offline_since",
                                    "offline_take",
                                    "offline_with_ad",
                                    "bonus_title",
                                    "bonus_note",
                                    "bonus_take",
                                    "bonus_with_ad",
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
                                    "deals_next_offer",
                                    "deals_sign",
                                    "deals_empty_title",
                                    "deals_empty_hint",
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
// A [English, Polish] pair of strings under `key` of `entry`.
bool ReadPair(const json& entry, const char* key, LocalizedText& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() ||
      !(*it)[1].is_string())
    return false;
  out = {(*it)[0].get<std::string>(), (*it)[1].get<std::string>()};
  return true;
}

bool ReadNumber(const json& entry, const char* key, float& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) return false;
  out = it->get<float>();
  return true;
}

// The non-empty list under `key` of the file `name`; calls `read(entry, fail)` for each element.
template <typename Read>
bool ForEachEntry(const Content& content, const char* name, const char* key, const char* what, Read read,
                  std::string& error) {
  std::string path = files::Join(content.directory, name);
  auto doc = ReadJson(path, error);
  if (!doc) return false;
  auto list = doc->find(key);
  if (list == doc->end() || !list->is_array() || list->empty()) {
    error = path + ": \"" + key + "\" must be a non-empty list";
    return false;
  }
  int index = 0;
  for (const auto& entry : *list) {
    std::string why;
    if (!entry.is_object())
      why = "must be an object";
    else
      read(entry, why);
    if (!why.empty()) {
      error = path + ": " + what + " " + std::to_string(index) + ": " + why;
      return false;
    }
    ++index;
  }
  return true;
}

// The upgrade rows; English titles must differ, since each is the key its row's level is stored under.
bool LoadUpgrades(Content& content, std::string& error) {
  return ForEachEntry(
      content, "upgrades.json", "upgrades", "upgrade",
      [&](const json& entry, std::string& why) {
        UpgradeRow row;
        auto kind = entry.find("kind");
        if (kind == entry.end() || !kind->is_string() || (*kind != "perClick" && *kind != "perSecond")) {
          why = "\"kind\" must be \"perClick\" or \"perSecond\"";
          return;
        }
        row.kind = *kind == "perClick" ? WhatUpgrade::perClick : WhatUpgrade::perSecond;
        // Per-second rows share one unit text, so only per-tap rows name their own.
        if (!ReadPair(entry, "title", row.title) || !ReadPair(entry, "locked", row.locked) ||
            (row.kind == WhatUpgrade::perClick && !ReadPair(entry, "gives", row.gives))) {
          why = "\"title\", \"locked\" and (per tap) \"gives\" must be pairs [English, Polish]";
          return;
        }
        auto level = entry.find("requiredLevel");
        if (!ReadNumber(entry, "cost", row.cost) || !ReadNumber(entry, "gain", row.gain) ||
            level == entry.end() || !level->is_number_integer()) {
          why = "needs the numbers \"cost\", \"gain\" and a whole \"requiredLevel\"";
          return;
        }
        row.requiredLevel = level->get<std::int32_t>();
        for (const UpgradeRow& other : content.upgrades)
          if (other.title[0] == row.title[0]) {
            why = "the title \"" + row.title[0] + "\" is used twice";
            return;
          }
        content.upgrades.push_back(std::move(row));
      },
      error);
}

bool LoadSponsors(Content& content, std::string& error) {
  return ForEachEntry(
      content, "sponsors.json", "sponsors", "sponsor",
      [&](const json& entry, std::string& why) {
        Deal deal;
        auto type = entry.find("type");
        static constexpr std::array kTypes{"FollowerEveryClick", "WithdrawMultiplier", "AmountOfFollowers"};
        auto known = type != entry.end() && type->is_string()
                         ? std::find(kTypes.begin(), kTypes.end(), type->get<std::string>())
                         : kTypes.end();
        if (known == kTypes.end()) {
          why = "\"type\" must be one of FollowerEveryClick, WithdrawMultiplier, AmountOfFollowers";
          return;
        }
        deal.type = static_cast<Deal::Type>(known - kTypes.begin());
        auto logo = entry.find("logo");
        if (!ReadPair(entry, "name", deal.name) || !ReadNumber(entry, "deal", deal.deal) ||
            !ReadNumber(entry, "cost", deal.cost) || logo == entry.end() || !logo->is_string()) {
          why = "needs a \"name\" pair, the numbers \"deal\" and \"cost\" and a \"logo\" sprite";
          return;
        }
        deal.logo = logo->get<std::string>();
        content.deals.push_back(std::move(deal));
      },
      error);
}

bool LoadSettings(Content& content, std::string& error) {
  std::string path = files::Join(content.directory, "settings.json");
  auto doc = ReadJson(path, error);
  if (!doc) return false;
  auto url = doc->find("timeApiUrl");
  if (url == doc->end() || !url->is_string()) {
    error = path + ": \"timeApiUrl\" must be a text";
    return false;
  }
  content.timeApiUrl = url->get<std::string>();
  return true;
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
    if (!ReadPair(entry, "name", c.name)) return fail("\"name\" must be a pair [English, Polish]");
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
  if (!LoadCategories(content, error) || !LoadUpgrades(content, error) || !LoadSponsors(content, error) ||
      !LoadSettings(content, error))
    return std::nullopt;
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
