/*
 * Loads the game's content folder into one Content value and answers lookups of texts and colours
 * in it. Content::Load reads texts, then the theme's colours, then the layout that uses those
 * colours, and then runs one loader per feature. The loaders share small readers that check a
 * field's type, and most walk their lists through ForEachEntry, which turns a fault into a message
 * naming the file and the entry. Order matters: ads look up their sponsor among the deals already
 * loaded, and controls look up effects. The first fault stops the load, and the half-filled
 * Content is dropped, so callers get a complete value or a message.
 */
#include "scene/Content.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/base/FileSystem.h"
#include "platform/base/Format.h"
#include "platform/core/UrlOpener.h"
#include "platform/net/HttpLeaderboard.h"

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
                                    "edit_profile",
                                    "save_failed",
                                    "save_restored",
                                    "notice_money",
                                    "notice_level",
                                    "notice_category",
                                    "notice_description",
                                    "notice_salary",
                                    "notice_channel_full",
                                    "feed_newest_title",
                                    "feed_newest_hint",
                                    "feed_oldest_title",
                                    "feed_oldest_hint",

                                    "ad_label",
                                    "ad_reward_in",
                                    "ad_reward_earned",
                                    "ad_unavailable"};
// The colours that theme.json must define, checked in Load for the same reason as the texts: a
// lookup of an absent colour would not fail but draw magenta.
constexpr std::array kRequiredColors{"ink",  "panel", "raised", "coral",    "sky",     "gold",
                                     "mint", "muted", "white",  "heartOff", "backdrop"};

// Gives back a document only when its top is an object, so callers may use find on it without
// checking. When reading or parsing fails, or the top is something else, the result is nullopt and
// error says why, beginning with the path in the two cases handled here.
std::optional<json> ReadJson(const std::string& path, std::string& error) {
  auto bytes = files::Read(path, error);
  if (!bytes) return std::nullopt;
  // The last argument turns exceptions off: malformed text comes back as a discarded value, which
  // the next line tests.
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
  // Exactly two strings are needed, English first; a third element is refused too. The checks run
  // from left to right, so the elements are looked at once the size is known to be 2. On failure
  // out keeps its old value.
  if (it == entry.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() ||
      !(*it)[1].is_string())
    return false;
  out = {(*it)[0].get<std::string>(), (*it)[1].get<std::string>()};
  return true;
}

// False when the key is absent or holds something other than a string, and out is then unchanged.
// An empty string counts as read, so callers that need real text test for it themselves.
bool ReadText(const json& entry, const char* key, std::string& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Levels beyond this can never be reached (the follower requirement doubles each level and passes the
// largest float long before), and loops over levels must stay short.
constexpr std::int64_t kHighestLevel = 1000;

// Takes whole and fractional JSON numbers alike but not numbers in quotes. The range is left to
// the caller, mostly through CheckAmount.
bool ReadNumber(const json& entry, const char* key, float& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) return false;
  out = it->get<float>();
  return true;
}

// Takes JSON integers only: 3 is read, while 3.0 is refused. A value too large or too small for 32
// bits is not a failure here; it becomes the nearest limit, and the caller's range check then
// decides.
bool ReadWholeNumber(const json& entry, const char* key, std::int32_t& out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return false;
  // JSON integers may be unsigned and exceed the signed 64-bit range; read as signed, such a value
  // would turn negative, so it is capped first.
  std::int64_t wide =
      it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX ? INT64_MAX : it->get<std::int64_t>();
  // Clamped before the cast because the cast alone would wrap: 4294967297 would become 1 and pass
  // as a level, whereas clamped it becomes 2147483647 and CheckLevel refuses it.
  out = static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, INT32_MIN, INT32_MAX));
  return true;
}

// "" when the amount is a finite number of at least `lowest` (above it when `above`), else the fault.
std::string CheckAmount(const char* key, float value, float lowest, bool above) {
  // The finite test is needed for infinity, which would otherwise pass as larger than any lowest
  // value. With lowest 0, a value of 0 is refused when above is true and accepted when it is
  // false.
  bool good = std::isfinite(value) && (above ? value > lowest : value >= lowest);
  if (good) return "";
  return std::string("\"") + key + "\" must be a finite number " + (above ? "above " : "of at least ") +
         FormatFixed(lowest, 0);
}

// Both ends are allowed, so 0 and 1000 pass and 1001 does not. As with CheckAmount, an empty
// result means good, which lets loaders return the text directly as the entry's fault.
std::string CheckLevel(std::int32_t level) {
  if (level >= 0 && level <= kHighestLevel) return "";
  return "\"requiredLevel\" must be from 0 to " + std::to_string(kHighestLevel);
}

// The names of every picture the game can draw: the SVG files of the sprite folder beside the content;
// nullopt with a message naming the folder when it cannot be read.
std::optional<std::set<std::string, std::less<>>> SpriteNames(const Content& content, std::string& error) {
  // The transparent comparison allows lookups by other string types without building a
  // std::string.
  std::set<std::string, std::less<>> names;
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(content.directory) / ".." / "assets" / "sprites";
  // The error-code forms are used so that an unreadable folder ends the loop instead of throwing.
  // A file star.svg adds the name "star", and other extensions are passed over.
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".svg") names.insert(it->path().stem().string());
  // Covers a failure to open the folder and one in the middle of the walk, so a partial set of
  // names is not returned as if it were whole.
  if (ec) {
    error =
        folder.lexically_normal().string() + ": cannot read the folder of pictures (" + ec.message() + ")";
    return std::nullopt;
  }
  return names;
}

// Reads the non-empty list under `key` of the file `name`: `read(entry)` takes one element and returns
// what is wrong with it, or "" when it is good; the first fault names the file, the entry and the fault.
template <typename Read>
bool ForEachEntry(const Content& content, const char* name, const char* key, const char* what, Read read,
                  std::string& error) {
  // The file is read and parsed anew on each call, so a loader that needs several lists of one
  // file calls this once per list and keeps no document between calls.
  std::string path = files::Join(content.directory, name);
  auto doc = ReadJson(path, error);
  if (!doc) return false;
  auto list = doc->find(key);
  if (list == doc->end() || !list->is_array() || list->empty()) {
    error = path + ": \"" + key + "\" must be a non-empty list";
    return false;
  }
  // Counts from 0, so "upgrade 2" in a message is the third element of the list.
  int index = 0;
  for (const auto& entry : *list) {
    // Elements that are not objects are refused here, so read may call find on its argument.
    // Entries accepted before the fault stay in content; that does no harm because Load then gives
    // up the whole value.
    std::string why = entry.is_object() ? read(entry) : "must be an object";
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
  // A row is added as the last step, after its checks have passed, so content.upgrades holds
  // complete rows and the search for a repeated title compares the new row with the earlier ones,
  // not with itself.
  return ForEachEntry(
      content, "upgrades.json", "upgrades", "upgrade",
      [&](const json& entry) -> std::string {
        UpgradeRow row;
        std::string kind;
        // A missing kind and an unknown one give the same message. After this test kind is one of
        // two words, so the choice below needs no third case.
        if (!ReadText(entry, "kind", kind) || (kind != "perClick" && kind != "perSecond"))
          return "\"kind\" must be \"perClick\" or \"perSecond\"";
        row.kind = kind == "perClick" ? WhatUpgrade::perClick : WhatUpgrade::perSecond;
        // Per-second rows share one unit text, so only per-tap rows name their own.
        if (!ReadPair(entry, "title", row.title) || !ReadPair(entry, "locked", row.locked) ||
            (row.kind == WhatUpgrade::perClick && !ReadPair(entry, "gives", row.gives)))
          return "\"title\", \"locked\" and (per tap) \"gives\" must be pairs [English, Polish]";
        if (!ReadNumber(entry, "cost", row.cost) || !ReadNumber(entry, "gain", row.gain) ||
            !ReadWholeNumber(entry, "requiredLevel", row.requiredLevel))
          return "needs the numbers \"cost\", \"gain\" and a whole \"requiredLevel\"";
        // The three messages are worked out together and the first that is not empty is returned.
        // Cost and gain must be above 0, while a required level of 0 is allowed.
        for (std::string why : {CheckAmount("cost", row.cost, 0, true),
                                CheckAmount("gain", row.gain, 0, true), CheckLevel(row.requiredLevel)})
          if (!why.empty()) return why;
        // Only the English titles are compared; two rows may share a Polish one.
        for (const UpgradeRow& other : content.upgrades)
          if (other.title[0] == row.title[0]) return "the title \"" + row.title[0] + "\" is used twice";
        content.upgrades.push_back(std::move(row));
        return "";
      },
      error);
}

// Fills content.deals, which LoadAds searches later. The sprite names are gathered first, once for
// the whole list, so that each logo can be checked against them and a misspelt one is found at
// start-up rather than when the deal is drawn.
bool LoadSponsors(Content& content, std::string& error) {
  const auto sprites = SpriteNames(content, error);
  if (!sprites) return false;
  return ForEachEntry(
      content, "sponsors.json", "sponsors", "sponsor",
      [&](const json& entry) -> std::string {
        // The position in this list is cast to Deal::Type below, so the order must match the
        // enumerators: "WithdrawMultiplier" is at 1 and becomes the type with value 1. Adding or
        // moving a type means changing both.
        static constexpr std::array kTypes{"FollowerEveryClick", "WithdrawMultiplier", "AmountOfFollowers"};
        Deal deal;
        std::string type;
        // An absent type and an unlisted one both end up at kTypes.end(), so a single test covers
        // them.
        auto known =
            ReadText(entry, "type", type) ? std::find(kTypes.begin(), kTypes.end(), type) : kTypes.end();
        if (known == kTypes.end())
          return "\"type\" must be one of FollowerEveryClick, WithdrawMultiplier, AmountOfFollowers";
        deal.type = static_cast<Deal::Type>(known - kTypes.begin());
        if (!ReadPair(entry, "name", deal.name) || !ReadNumber(entry, "deal", deal.deal) ||
            !ReadNumber(entry, "cost", deal.cost) || !ReadText(entry, "logo", deal.logo))
          return "needs a \"name\" pair, the numbers \"deal\" and \"cost\" and a \"logo\" sprite";
        // A deal must give something, so its value has to be above 0; its cost may be 0.
        for (std::string why :
             {CheckAmount("deal", deal.deal, 0, true), CheckAmount("cost", deal.cost, 0, false)})
          if (!why.empty()) return why;
        if (!sprites->count(deal.logo))
          return "the logo names the sprite \"" + deal.logo + "\", which does not exist";
        content.deals.push_back(std::move(deal));
        return "";
      },
      error);
}

// The house spots; each names a sponsor of the deals by its English name and plays a clip of the
// checkout or, with "clip" "", the drawn animation.
bool LoadAds(Content& content, std::string& error) {
  // Reads the file's single values itself and then lets ForEachEntry open the same file again for
  // the spots. LoadSponsors must have run before, since a spot is refused unless its sponsor is
  // among content.deals.
  const char* file = "ads.json";
  std::string path = files::Join(content.directory, file);
  auto doc = ReadJson(path, error);
  if (!doc) return false;
  auto ids = doc->find("rewardedAdIds");
  // The identifiers are written straight into content as they are checked. Empty texts are
  // accepted.
  if (ids == doc->end() || !ids->is_object() ||
      !ReadText(*ids, "androidId", content.rewardedAdIds.androidId) ||
      !ReadText(*ids, "iosId", content.rewardedAdIds.iosId)) {
    error = path + ": \"rewardedAdIds\" must hold the texts \"androidId\" and \"iosId\"";
    return false;
  }
  float load = 0;
  // The range is tested in the positive and then negated, so a value that compares false with
  // everything is refused as well. Both 0 and 60 are allowed.
  if (!ReadNumber(*doc, "loadSeconds", load) || !(load >= 0 && load <= 60)) {
    error = path + ": \"loadSeconds\" must be a number from 0 to 60";
    return false;
  }
  content.adLoadSeconds = load;
  std::string root = files::Join(content.directory, "..");
  return ForEachEntry(
      content, file, "spots", "spot",
      [&](const json& entry) -> std::string {
        AdSpot spot;
        std::string clip, sponsor;
        float seconds = 0;
        if (!ReadText(entry, "clip", clip) || !ReadText(entry, "sponsor", sponsor))
          return "needs the texts \"clip\" (\"\" for the drawn animation) and \"sponsor\"";
        if (!ReadPair(entry, "headline", spot.headline) ||
            !ReadPair(entry, "callToAction", spot.callToAction))
          return "\"headline\" and \"callToAction\" must be pairs [English, Polish]";
        if (!ReadNumber(entry, "seconds", seconds) || !(seconds >= 1 && seconds <= 60))
          return "\"seconds\" must be a number from 1 to 60";
        spot.seconds = seconds;
        // The match is exact and uses the English name. The first deal that has it supplies the
        // spot's name in both languages and its logo, so the ads file does not repeat them.
        auto deal = std::find_if(content.deals.begin(), content.deals.end(),
                                 [&](const Deal& d) { return d.name[0] == sponsor; });
        if (deal == content.deals.end()) return "the sponsor \"" + sponsor + "\" is not one of sponsors.json";
        spot.sponsor = deal->name;
        spot.logo = deal->logo;
        // An empty clip leaves spot.clip as it was made and skips the file test. Otherwise the
        // path is taken from the parent of the content folder and the file must exist now.
        if (!clip.empty()) {
          spot.clip = files::Join(root, clip);
          if (!files::IsFile(spot.clip)) return "missing clip " + spot.clip;
        }
        content.adSpots.push_back(std::move(spot));
        return "";
      },
      error);
}

// Texts of one feature in a file of its own, pairs [English, Polish] like texts.json.
template <std::size_t N>
bool LoadFeatureTexts(Content& content, const char* file, const std::array<const char*, N>& keys,
                      std::string& error) {
  // Puts the listed keys into the same map as texts.json, so TextPair finds them in the same way.
  // A key present in both files ends up with the text of this one, because feature files are
  // loaded later. Keys in the file that are not listed are ignored, and a listed key that is
  // absent stops the load.
  std::string path = files::Join(content.directory, file);
  auto texts = ReadJson(path, error);
  if (!texts) return false;
  for (const char* key : keys) {
    auto entry = texts->find(key);
    if (entry == texts->end() || !entry->is_array() || entry->size() != 2 || !(*entry)[0].is_string() ||
        !(*entry)[1].is_string()) {
      error = path + ": \"" + key + "\" must be a pair [English, Polish] of strings";
      return false;
    }
    content.texts[key] = {(*entry)[0].get<std::string>(), (*entry)[1].get<std::string>()};
  }
  return true;
}

// The camera screen's texts.
bool LoadCameraTexts(Content& content, std::string& error) {
  // A new text needs its key here and the count raised. A count larger than the list would leave
  // null pointers at its end, which the loader would then use as keys.
  constexpr std::array<const char*, 4> kCameraTexts{"camera_title", "camera_record_failed",
                                                    "camera_open_failed", "camera_use_test"};
  return LoadFeatureTexts(content, "camera.json", kCameraTexts, error);
}

// The share sheet's, the promotion window's and the leaderboard's texts.
bool LoadSocialTexts(Content& content, std::string& error) {
  // As with the camera's keys, the count must equal the number of names: 23 here.
  constexpr std::array<const char*, 23> kSocialTexts{
      "share_title",        "share_open",        "share_folder",      "share_copy",
      "share_message",      "share_message_one", "link_failed",       "privacy_open",
      "share_copied",       "share_copy_failed", "share_open_failed", "share_failed",
      "share_close",        "promo_title",       "promo_note",        "promo_rate",
      "promo_more_games",   "promo_sibling",     "leaderboard_title", "leaderboard_loading",
      "leaderboard_failed", "leaderboard_empty", "leaderboard_close"};
  return LoadFeatureTexts(content, "social.json", kSocialTexts, error);
}

// An address the player may open: a secure web address, or "" for none.
bool LinkOrNone(const std::string& url) {
  // The scheme itself is 8 characters long, so the size test demands something after it. Empty
  // counts as good, and callers that need an address must rule it out themselves, as the origin
  // check in LoadSettings does.
  return url.empty() || (url.starts_with("https://") && url.size() > 8 && UrlOpener::IsWebAddress(url));
}

// The privacy policy, a page per language shipped with the content: [English, Polish] paths inside the
// content folder, each an existing file, kept as absolute paths for the desktop to open.
bool LoadPolicyPages(Content& content, const json& doc, const std::string& path, std::string& error) {
  // The caller passes in the settings document it has already parsed, and path serves only the
  // messages.
  auto entry = doc.find("privacyPolicyPages");
  if (entry == doc.end() || !entry->is_array() || entry->size() != 2 || !(*entry)[0].is_string() ||
      !(*entry)[1].is_string()) {
    error = path + ": \"privacyPolicyPages\" must be a pair [English, Polish] of pages in the content folder";
    return false;
  }
  // The index is also the language: 0 is English and 1 is Polish.
  for (std::size_t i = 0; i < 2; ++i) {
    std::string page = (*entry)[i].get<std::string>();
    std::filesystem::path relative(page);
    // An absolute path or one with a ".." step is refused, even if the steps would lead back into
    // the folder: "pages/../policy.html" fails while "pages/policy.html" passes. This looks at the
    // path as written in the file, before it is joined to the folder.
    bool inside =
        !page.empty() && relative.is_relative() &&
        std::none_of(relative.begin(), relative.end(), [](const auto& step) { return step == ".."; });
    std::error_code ec;
    // Made absolute so that the stored path does not depend on the working directory at the time
    // the page is opened. The error code catches a failure to work that out, which is reported
    // like a missing page.
    std::string full = std::filesystem::absolute(files::Join(content.directory, page), ec).lexically_normal();
    if (!inside || ec || !files::IsFile(full)) {
      error = path + ": \"privacyPolicyPages\": \"" + page + "\" is not a page in the content folder";
      return false;
    }
    content.privacyPolicyPages[i] = full;
  }
  return true;
}

// Checks the settings one after another and stops at the first bad one, so error describes a
// single key. Values go directly into content, including one that is then refused; this is
// harmless because a false result makes Load drop the content.
bool LoadSettings(Content& content, std::string& error) {
  std::string path = files::Join(content.directory, "settings.json");
  auto doc = ReadJson(path, error);
  if (!doc) return false;
  if (!ReadText(*doc, "timeApiUrl", content.timeApiUrl)) {
    error = path + ": \"timeApiUrl\" must be a text";
    return false;
  }
  // Up to a year: more would only pay for absences no offline progress should reach.
  constexpr std::int32_t kLongestOfflineMax = 365 * 24 * 60 * 60;
  // A number too large for 32 bits arrives here clamped to 2147483647, which is above the year's
  // 31536000 seconds and so is refused. At least one second is required.
  if (!ReadWholeNumber(*doc, "offlineMaxSeconds", content.offlineMaxSeconds) ||
      content.offlineMaxSeconds < 1 || content.offlineMaxSeconds > kLongestOfflineMax) {
    error = path + ": \"offlineMaxSeconds\" must be a whole number of seconds from 1 to " +
            std::to_string(kLongestOfflineMax);
    return false;
  }
  // The player opens these in a browser, so they must be secure web addresses; "" shows no link.
  for (auto [key, url] : {std::pair{"clipCreditsUrl", &content.clipCreditsUrl},
                          std::pair{"storePageUrl", &content.storePageUrl}})
    if (!ReadText(*doc, key, *url) || !LinkOrNone(*url)) {
      error = path + ": \"" + key + "\" must be an https:// address or \"\"";
      return false;
    }
  // The promotion window's links may also name a page of the software centre.
  for (auto [key, url] :
       {std::pair{"rateUsUrl", &content.rateUsUrl}, std::pair{"moreGamesUrl", &content.moreGamesUrl},
        std::pair{"siblingGameUrl", &content.siblingGameUrl}})
    if (!ReadText(*doc, key, *url) || !(LinkOrNone(*url) || UrlOpener::IsStoreAddress(*url))) {
      // These three links accept what LinkOrNone accepts and store addresses besides, hence the
      // wider wording than for the links above.
      error = path + ": \"" + key + "\" must be an https:// or appstream:// address or \"\"";
      return false;
    }
  // "" keeps the leaderboard on this computer.
  std::string why;
  // The key must be present even when no address is wanted, and an empty text skips the address
  // test.
  if (!ReadText(*doc, "leaderboardUrl", content.leaderboardUrl) ||
      (!content.leaderboardUrl.empty() &&
       !HttpLeaderboard::AcceptsAddress(content.leaderboardUrl, false, why))) {
    error =
        path + ": \"leaderboardUrl\" must be an https:// address (http:// only for this computer) or \"\"";
    return false;
  }
  // Only the connectivity probe asks for this page, and it never shows it.
  if (!ReadText(*doc, "probeUrl", content.probeUrl) ||
      !(content.probeUrl.empty() || UrlOpener::IsWebAddress(content.probeUrl))) {
    error = path + ": \"probeUrl\" must be an http:// or https:// address or \"\"";
    return false;
  }
  // Optional: absent keeps the default.
  auto optional = [&](const char* key, std::string& url, auto&& valid, const char* what) {
    // An absent key succeeds and leaves the value that Content starts with. A key that is present
    // must be a text and pass valid; a wrong value is an error and does not fall back to the
    // default.
    if (!doc->contains(key)) return true;
    if (ReadText(*doc, key, url) && valid(url)) return true;
    error = path + ": \"" + key + "\" must be " + what;
    return false;
  };
  auto origin = [](const std::string& url) {
    return !url.empty() && LinkOrNone(url) && url.find('/', 8) == std::string::npos &&
           url.find_first_of("?#", 8) == std::string::npos;
  };
  // The chain stops at the first failure, which keeps that failure's message from being
  // overwritten by a later check.
  return LoadPolicyPages(content, *doc, path, error) &&
         optional("makerPageUrl", content.makerPageUrl, LinkOrNone, "an https:// address or \"\"") &&
         optional("instagramUrl", content.instagramUrl, origin, "an https:// origin without a path") &&
         optional("youtubeUrl", content.youtubeUrl, origin, "an https:// origin without a path");
}

// The reminders: both texts of both languages, none empty.
bool LoadReminders(Content& content, std::string& error) {
  return ForEachEntry(
      content, "reminders.json", "reminders", "reminder",
      [&](const json& entry) -> std::string {
        Notification n;
        if (!ReadPair(entry, "title", n.title) || !ReadPair(entry, "notification", n.notification))
          return "needs the pairs \"title\" and \"notification\" [English, Polish]";
        // ReadPair accepts empty strings, so all four texts are tested here.
        for (const LocalizedText* pair : {&n.title, &n.notification})
          if ((*pair)[0].empty() || (*pair)[1].empty()) return "has an empty text";
        content.reminders.push_back(std::move(n));
        return "";
      },
      error);
}

// The category table of the composer; clip and thumbnail paths are relative to the checkout (the parent
// of the content directory) and must exist.
bool LoadCategories(Content& content, std::string& error) {
  // The stored clip and thumbnail paths already include this root, so code that uses a category
  // needs no knowledge of the content folder.
  std::string root = files::Join(content.directory, "..");
  return ForEachEntry(
      content, "categories.json", "categories", "category",
      [&](const json& entry) -> std::string {
        VideoToChoose c;
        std::string video, frame;
        if (!ReadText(entry, "video", video) || !ReadText(entry, "frame", frame) ||
            !ReadText(entry, "creditsLink", c.creditsLink))
          return "needs the texts \"video\", \"frame\" and \"creditsLink\"";
        if (!LinkOrNone(c.creditsLink)) return "\"creditsLink\" must be an https:// address or \"\"";
        if (!ReadPair(entry, "name", c.name)) return "\"name\" must be a pair [English, Polish]";
        if (!ReadWholeNumber(entry, "requiredLevel", c.requiredLevel))
          return "\"requiredLevel\" must be a whole number";
        if (std::string why = CheckLevel(c.requiredLevel); !why.empty()) return why;
        auto size = entry.find("videoSize");
        // The size is optional and an absent one leaves the value VideoToChoose starts with. One
        // that is present must be two numbers, both finite and above 0.
        if (size != entry.end()) {
          if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number() || !(*size)[1].is_number())
            return "\"videoSize\" must be [width, height]";
          c.videoSize = {(*size)[0].get<float>(), (*size)[1].get<float>()};
          // CheckAmount serves as a plain test here; its message is replaced by one that speaks of
          // both sizes.
          if (!CheckAmount("videoSize", c.videoSize.x, 0, true).empty() ||
              !CheckAmount("videoSize", c.videoSize.y, 0, true).empty())
            return "\"videoSize\" must be two finite sizes above 0";
        }
        if (auto first = entry.find("firstFrame"); first != entry.end()) {
          // Reads one of the two colours and checks the shape of the list before indexing it, so a
          // wrong type, a wrong length and a bad colour all come out as nullopt and share one
          // message.
          auto colour = [&](std::size_t i) -> std::optional<Color> {
            if (!first->is_array() || first->size() != 2 || !(*first)[i].is_string()) return std::nullopt;
            return ParseHexColor((*first)[i].get<std::string>());
          };
          auto top = colour(0);
          auto bottom = top ? colour(1) : std::nullopt;
          if (!top || !bottom) return "\"firstFrame\" must be two colours [\"#RRGGBB\", \"#RRGGBB\"]";
          // Set together with both colours and after they have parsed, so the flag is true only
          // when top and bottom hold values from the file.
          c.hasFirstFrame = true;
          c.firstFrameTop = *top;
          c.firstFrameBottom = *bottom;
        }
        c.video = files::Join(root, video);
        c.frame = files::Join(root, frame);
        // The files are tested last, once the entry's fields are known to be good, and the message
        // shows the joined path that was tried.
        if (!files::IsFile(c.video)) return "missing clip " + c.video;
        if (!files::IsFile(c.frame)) return "missing thumbnail " + c.frame;
        content.categories.push_back(std::move(c));
        return "";
      },
      error);
}
}  // namespace

namespace {

// One entry of an effects or music list; its clip must be a file in the assets folder.
std::string ReadSound(const Content& content, const json& entry, Sound& sound) {
  // Fills sound from the entry and returns the fault or "". The clip first holds the path as
  // written in the file, relative to the assets folder, and is replaced by the full path at the
  // end, so a sound that is accepted can be opened directly.
  auto loop = entry.find("loop");
  if (!ReadText(entry, "name", sound.name) || !ReadText(entry, "clip", sound.clip) ||
      !ReadNumber(entry, "volume", sound.volume) || !ReadNumber(entry, "pitch", sound.pitch) ||
      loop == entry.end() || !loop->is_boolean())
    return "needs the texts \"name\" and \"clip\", the numbers \"volume\" and \"pitch\" and \"loop\" true or "
           "false";
  // Read after the type test, since get would throw on a value that is not true or false.
  sound.loop = loop->get<bool>();
  if (!(sound.volume >= 0 && sound.volume <= 1)) return "\"volume\" must be from 0 to 1";
  // From a quarter to four times; 0 and negative pitches are refused by the lower limit.
  if (!(sound.pitch >= 0.25f && sound.pitch <= 4)) return "\"pitch\" must be from 0.25 to 4";
  std::filesystem::path file =
      (std::filesystem::path(content.directory) / ".." / "assets" / sound.clip).lexically_normal();
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as missing instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return "the clip " + file.string() + " does not exist";
  sound.clip = file.string();
  return "";
}

// Loads effects and music through one reader, and then the table that says which effect a control
// plays. Effects must come first because both the check for required ones and the controls search
// them.
bool LoadSounds(Content& content, std::string& error) {
  const char* file = "sounds.json";
  // Makes the reader for one of the two lists. The returned function keeps a reference to the
  // list, which belongs to content and so outlives the calls below. A faulty sound is not added.
  auto read = [&](std::vector<Sound>& into) {
    return [&content, &into](const json& entry) -> std::string {
      Sound sound;
      std::string why = ReadSound(content, entry, sound);
      if (why.empty()) into.push_back(std::move(sound));
      return why;
    };
  };
  if (!ForEachEntry(content, file, "effects", "effect", read(content.effects), error) ||
      !ForEachEntry(content, file, "music", "track", read(content.music), error))
    return false;
  // These names must exist among the effects; music tracks do not count.
  for (const char* required : {"level_up", "buy"})
    if (!FindSound(content.effects, required)) {
      error = files::Join(content.directory, file) + ": the effect \"" + required + "\" is missing";
      return false;
    }
  return ForEachEntry(
      content, file, "controls", "control",
      [&content](const json& entry) -> std::string {
        std::string control, sound;
        if (!ReadText(entry, "control", control) || !ReadText(entry, "sound", sound))
          return "needs the texts \"control\" and \"sound\"";
        if (!FindSound(content.effects, sound)) return "plays \"" + sound + "\", which is not an effect";
        // A control named twice keeps the sound of its later entry.
        content.controlSounds[control] = sound;
        return "";
      },
      error);
}

// Takes the header, the users and the comments from one file, in that order. The lists of users
// and comments are separate, and no entry of one refers to the other.
bool LoadComments(Content& content, std::string& error) {
  const char* file = "comments.json";
  const auto sprites = SpriteNames(content, error);
  if (!sprites) return false;
  auto doc = ReadJson(files::Join(content.directory, file), error);
  if (!doc) return false;
  // The header may hold empty texts, unlike the comments below.
  if (!ReadPair(*doc, "header", content.commentsHeader)) {
    error = files::Join(content.directory, file) + ": \"header\" must be a pair of texts";
    return false;
  }
  return ForEachEntry(
             content, file, "users", "user",
             [&](const json& entry) -> std::string {
               User user;
               // The name must not be empty. An empty avatar passes this test and is left to the
               // sprite check that follows.
               if (!ReadText(entry, "username", user.username) || !ReadText(entry, "avatar", user.Avatar) ||
                   user.username.empty())
                 return "needs the texts \"username\" and \"avatar\"";
               if (!sprites->count(user.Avatar))
                 return "the avatar names the sprite \"" + user.Avatar + "\", which does not exist";
               content.commenters.push_back(std::move(user));
               return "";
             },
             error) &&
         ForEachEntry(
             content, file, "comments", "comment",
             [&](const json& entry) -> std::string {
               Comment comment;
               if (!ReadPair(entry, "comment", comment.comment) || comment.comment[0].empty() ||
                   comment.comment[1].empty())
                 return "needs a \"comment\" pair of two texts";
               content.commentTexts.push_back(std::move(comment));
               return "";
             },
             error);
}

}  // namespace

// Turns "#RRGGBB" or "#RRGGBBAA" into a colour and gives nullopt for other text. Digits may be in
// either case; short forms such as "#FFF" are refused by the length test.
std::optional<Color> ParseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  // The conversion stops quietly at the first character that is not a hex digit, so the end has to
  // be compared: "#12G456" would otherwise be read as 0x12.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  if (text.size() == 7) return Color::Rgb(value);
  // With eight digits the last two are the opacity. "#FF800080" is read as 0xFF800080; the shift
  // leaves 0xFF8000 for the colour, and the mask leaves 0x80, or 128, for the opacity.
  return Color::Rgb(value >> 8, static_cast<std::uint8_t>(value & 0xFF));
}

// Returns a reference, so the result must not be kept beyond the Content it came from. An unknown
// key gives a pair of question marks; that pair is static because a reference to a local one would
// dangle.
const LocalizedText& Content::TextPair(std::string_view key) const {
  static const LocalizedText kMissing{"?", "?"};
  auto it = texts.find(key);
  return it == texts.end() ? kMissing : it->second;
}

// An unknown key gives opaque magenta, which stands out on the screen instead of failing.
Color Content::Colour(std::string_view key) const {
  auto it = colors.find(key);
  return it == colors.end() ? Color{255, 0, 255, 255} : it->second;
}

// Builds the content in a local value and returns it only after the last check, so a failure at
// any step gives nullopt and the message of that step.
std::optional<Content> Content::Load(const std::string& directory, std::string& error) {
  Content content;
  content.directory = directory;

  std::string textsPath = files::Join(directory, "texts.json");
  auto texts = ReadJson(textsPath, error);
  if (!texts) return std::nullopt;
  // Every entry of texts.json is kept, not just the required ones, and a malformed entry stops the
  // load even if its key is not required.
  for (const auto& [key, value] : texts->items()) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_string() || !value[1].is_string()) {
      error = textsPath + ": \"" + key + "\" must be a pair [English, Polish] of strings";
      return std::nullopt;
    }
    content.texts[key] = {value[0].get<std::string>(), value[1].get<std::string>()};
  }
  // Runs before the feature files are read, so a required text must be in texts.json itself.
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
  // The layout is given the colours, so they have to be loaded and checked by now.
  if (!content.layout.Load(files::Join(directory, "layout"), content.colors, error)) return std::nullopt;
  // The order carries two dependencies: LoadSponsors before LoadAds, and the colours and texts
  // before all of these. The first loader to return false ends the chain, so error keeps its
  // message.
  if (!LoadCategories(content, error) || !LoadUpgrades(content, error) || !LoadSponsors(content, error) ||
      !LoadAds(content, error) || !LoadSettings(content, error) || !LoadCameraTexts(content, error) ||
      !LoadSocialTexts(content, error) || !LoadSounds(content, error) || !LoadComments(content, error) ||
      !LoadReminders(content, error))
    return std::nullopt;
  // Comes from the theme document parsed above, which is still held here. The colours are appended
  // in the order of the file, and fewer than two are refused.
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
