#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdManager.h"
#include "audio/Sound.h"
#include "comments/Comment.h"
#include "comments/User.h"

#include "create/VideoToChoose.h"
#include "platform/base/Math.h"
#include "platform/core/AdService.h"
#include "platform/core/Localized.h"
#include "scene/Layout.h"
#include "services/Notification.h"
#include "shop/Deal.h"
#include "shop/UpgradeRow.h"

namespace plk {

// The game's content files (texts in both languages, colours), loaded and checked once at start.
struct Content {
  std::string directory;
  std::map<std::string, LocalizedText, std::less<>> texts;
  std::map<std::string, Color, std::less<>> colors;
  std::vector<Color> clipPalette;
  // The places, sizes and looks of the screens' objects (layout/*.json).
  Layout layout;
  std::vector<VideoToChoose> categories;
  // The upgrades page, top to bottom.
  std::vector<UpgradeRow> upgrades;
  // The sponsors' offers the deals timer draws from.
  std::vector<Deal> deals;
  // The world-time service the offline earnings trust; a setting the command line may replace.
  std::string timeApiUrl;
  // The most time away the offline earnings pay for, in seconds (a week as shipped).
  std::int32_t offlineMaxSeconds = 0;
  // Where a video panel's credits point until its clip names its author: the stock-footage site.
  std::string clipCreditsUrl;
  // Where the credits of a clip the player recorded point: the game's own store page.
  std::string storePageUrl;
  // The privacy policy's page of each language (absolute paths of files in the content folder).
  std::array<std::string, 2> privacyPolicyPages;
  // The maker's page; "" shows no link.
  std::string makerPageUrl;
  // The origins of the player's own social pages.
  std::string instagramUrl = "https://www.instagram.com";
  std::string youtubeUrl = "https://www.youtube.com";
  // The promotion window's links: this game's store page, the maker's games, the sibling game.
  std::string rateUsUrl;
  std::string moreGamesUrl;
  std::string siblingGameUrl;
  // A shared leaderboard service; "" keeps the leaderboard on this computer.
  std::string leaderboardUrl;
  // The effects and the music tracks (sounds.json), clips as paths of files; and which controls
  // play which effect, by the control's object name or "Parent/Name".
  std::vector<Sound> effects;
  std::vector<Sound> music;
  std::map<std::string, std::string, std::less<>> controlSounds;
  // The comments window (comments.json): the words after the count, the commenters and the texts.
  LocalizedText commentsHeader;
  std::vector<User> commenters;
  std::vector<Comment> commentTexts;
  // Our own rewarded spots (ads.json): the slot's identifiers, how long a spot takes to load, the spots
  // with their clips as paths of files and their sponsors' names and logos from the deals.
  AdMobAdId rewardedAdIds;
  double adLoadSeconds = 1;
  std::vector<AdSpot> adSpots;

  // The reminders' texts (reminders.json) and the page the connectivity probe asks for.
  std::vector<Notification> reminders;
  std::string probeUrl;

  const LocalizedText& TextPair(std::string_view key) const;
  Color Colour(std::string_view key) const;

  // Reads texts.json, theme.json, categories.json, upgrades.json, sponsors.json, settings.json,
  // camera.json, social.json, sounds.json, comments.json, reminders.json, ads.json and layout/*.json
  // from `directory`; on failure `error` names the file and the problem.
  static std::optional<Content> Load(const std::string& directory, std::string& error);
};

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace plk
