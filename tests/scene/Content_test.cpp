/*
 * Exercises Content::Load twice over: the shipped catalogues must load and meet minimum standards,
 * and catalogues damaged on purpose must be refused with a message that names the file and the
 * faulty entry. The damage tests run on a temporary copy of the data directory. They parse a
 * shipped file, alter the JSON in memory, write it over the copy and load the whole directory
 * again. The table-driven test shares one copy between its cases, so it has to put the shipped
 * file back after each case before the next one runs.
 */
#include "scene/Content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/base/FileSystem.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads from the shipped directory, not from the temporary copy, so every call returns an
// undamaged document. A missing or malformed file makes json::parse throw, which fails the running
// test instead of passing on an empty document.
json ReadShipped(const std::string& name) {
  std::ifstream in(fs::path(PLINKORA_CONTENT_DIR) / name);
  return json::parse(in);
}

// A copy of the shipped content in which a test replaces one file; the clips stay where they are.
class ContentFiles : public ::testing::Test {
 protected:
  // Rebuilds the shipped layout, with "data" and "assets" side by side, because content refers to
  // clips and sprites that lie outside the data directory.
  void SetUp() override {
    fs::copy(PLINKORA_CONTENT_DIR, dir.path / "data", fs::copy_options::recursive);
    // A link spares copying the media. The target is stored as written and a relative one would be
    // resolved from the link's own directory, so PLINKORA_CONTENT_DIR has to be an absolute path.
    fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets", dir.path / "assets");
  }
  // Replaces the whole file, since opening an ofstream truncates what was there. `name` is
  // relative to the copied data directory, as it is relative to the shipped one in ReadShipped.
  void Write(const std::string& name, const json& doc) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and a
    // Load straight afterwards sees the complete file.
    std::ofstream(dir.path / "data" / name) << doc.dump(2);
  }
  // Loads every catalogue of the copy, not just the one last written, so a file left damaged by an
  // earlier step would also make this fail.
  std::optional<Content> Load(std::string& error) {
    return Content::Load((dir.path / "data").string(), error);
  }

  // GoogleTest builds a new fixture object for each test, so damage done in one test cannot reach
  // another. As a member it exists before SetUp uses its path.
  TempDir dir{"content"};
};

// Loads the real directory without the fixture. The sizes are lower limits, so adding rows keeps
// the test passing while dropping below a limit fails it.
TEST(Content, ShippedCatalogues) {
  std::string error;
  auto content = Content::Load(PLINKORA_CONTENT_DIR, error);
  // Has to be an ASSERT: the lines below dereference the optional, which holds nothing when
  // loading failed.
  ASSERT_TRUE(content) << error;
  ASSERT_GE(content->upgrades.size(), 8u);
  // The set folds repeated kinds together, so its size counts distinct kinds: ten rows of a single
  // kind would give 1 and fail the check for 2.
  std::set<WhatUpgrade> kinds;
  for (const UpgradeRow& row : content->upgrades) kinds.insert(row.kind);
  EXPECT_EQ(kinds.size(), 2u) << "both per-tap and per-second rows";
  EXPECT_FALSE(content->deals.empty());
  // Logos are stored as bare sprite names, so the checks below add this directory and the ".svg"
  // ending themselves.
  const fs::path sprites = fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / "sprites";
  for (const Deal& deal : content->deals)
    EXPECT_TRUE(fs::exists(sprites / (deal.logo + ".svg"))) << deal.logo;
  EXPECT_EQ(content->timeApiUrl.rfind("https://", 0), 0u) << "the time service is reached over HTTPS";
  EXPECT_GE(content->music.size(), 3u);
  // A track without the loop flag would fall silent after playing once.
  for (const Sound& track : content->music) EXPECT_TRUE(track.loop) << track.name;
  EXPECT_GE(content->commentTexts.size(), 40u);
  EXPECT_GE(content->commenters.size(), 24u);
  // Every stock clip's panel can wait for its first picture in that picture's colours.
  for (const VideoToChoose& category : content->categories)
    EXPECT_TRUE(category.hasFirstFrame) << category.video;
  ASSERT_GE(content->adSpots.size(), 4u);
  // The loop sets one of these per spot: the conditional picks the variable itself, not its value,
  // and the assignment then goes to the one picked. Both end up true only if the list mixes the
  // two sorts of spot.
  bool drawn = false, filmed = false;
  for (const AdSpot& spot : content->adSpots) {
    (spot.clip.empty() ? drawn : filmed) = true;
    // An empty clip marks a spot with the drawn animation, which has no file to look for. Unlike
    // the logo, a clip is checked as the path Load returned, with nothing added.
    if (!spot.clip.empty()) {
      EXPECT_TRUE(fs::exists(spot.clip)) << spot.clip;
    }
    EXPECT_FALSE(spot.sponsor[0].empty());
    EXPECT_TRUE(fs::exists(sprites / (spot.logo + ".svg"))) << spot.logo;
  }
  EXPECT_TRUE(drawn && filmed) << "spots with clips and with the drawn animation";
}

// Runs every case through the same steps: damage one file, expect a refusal with the right
// message, restore the file. A new validation rule in the loader can be covered by adding a row to
// the table.
TEST_F(ContentFiles, BrokenCataloguesAreRefusedWithTheirFileAndEntry) {
  // One way of breaking one catalogue. `what` only labels failures in the test output, and `file`
  // is used both to read the shipped document and to overwrite the copy.
  struct Case {
    const char* what;
    const char* file;
    // Edits the parsed document in place, so a case states just its one change and everything else
    // stays as shipped.
    std::function<void(json&)> damage;
    // Matched as a part of the error, not the whole. Short entries therefore fix only the file and
    // the entry or key, while longer ones also fix the wording of the rule.
    const char* message;
  };
  // Indexes are zero-based and count on the shipped lists being long enough: writing past the end
  // of a JSON array pads it with nulls, which is different damage from that intended. Several
  // numbers sit at an edge. 31536001 is one second over the limit, and 4294967296 + 604800 would
  // become a valid 604800 if cut to 32 bits before the range check. 1e40 and 1e300 are finite as
  // doubles but too large for a float.
  const Case cases[] = {
      {"two rows share an English title", "upgrades.json",
       [](json& d) { d["upgrades"][1]["title"][0] = d["upgrades"][0]["title"][0]; },
       "upgrades.json: upgrade 1: the title"},
      {"unknown kind", "upgrades.json", [](json& d) { d["upgrades"][0]["kind"] = "perHour"; },
       "upgrades.json: upgrade 0: \"kind\""},
      {"per-tap row without its unit", "upgrades.json", [](json& d) { d["upgrades"][0].erase("gives"); },
       "upgrades.json: upgrade 0: \"title\", \"locked\""},
      {"fractional required level", "upgrades.json", [](json& d) { d["upgrades"][0]["requiredLevel"] = 1.5; },
       "upgrades.json: upgrade 0: needs the numbers"},
      {"no rows", "upgrades.json", [](json& d) { d["upgrades"] = json::array(); },
       "\"upgrades\" must be a non-empty list"},
      {"unknown deal type", "sponsors.json", [](json& d) { d["sponsors"][0]["type"] = "FreeMoney"; },
       "sponsors.json: sponsor 0: \"type\""},
      {"sponsor without a logo", "sponsors.json", [](json& d) { d["sponsors"][0].erase("logo"); },
       "sponsors.json: sponsor 0: needs"},
      {"sponsor that is not an object", "sponsors.json", [](json& d) { d["sponsors"][0] = 5; },
       "sponsors.json: sponsor 0: must be an object"},
      {"no time service", "settings.json", [](json& d) { d.erase("timeApiUrl"); },
       "settings.json: \"timeApiUrl\""},
      {"no clip credits address", "settings.json", [](json& d) { d.erase("clipCreditsUrl"); },
       "settings.json: \"clipCreditsUrl\" must be an https:// address or \"\""},
      {"store page over plain http", "settings.json",
       [](json& d) { d["storePageUrl"] = "http://plinkora.example/store"; },
       "settings.json: \"storePageUrl\" must be an https:// address or \"\""},
      {"promotion link over plain http", "settings.json",
       [](json& d) { d["siblingGameUrl"] = "http://store.example.com/x"; },
       "settings.json: \"siblingGameUrl\" must be an https:// or appstream:// address or \"\""},
      {"no rate-us link", "settings.json", [](json& d) { d.erase("rateUsUrl"); },
       "settings.json: \"rateUsUrl\""},
      // The most time away the offline earnings pay for: whole seconds, more than none, a year at most.
      {"no longest time away", "settings.json", [](json& d) { d.erase("offlineMaxSeconds"); },
       "settings.json: \"offlineMaxSeconds\" must be a whole number of seconds from 1 to 31536000"},
      {"longest time away of none", "settings.json", [](json& d) { d["offlineMaxSeconds"] = 0; },
       "settings.json: \"offlineMaxSeconds\" must be a whole number of seconds from 1 to 31536000"},
      {"longest time away over a year", "settings.json", [](json& d) { d["offlineMaxSeconds"] = 31536001; },
       "settings.json: \"offlineMaxSeconds\""},
      {"longest time away beyond 32 bits", "settings.json",
       [](json& d) { d["offlineMaxSeconds"] = 4294967296 + 604800; }, "settings.json: \"offlineMaxSeconds\""},
      {"longest time away in fractions", "settings.json", [](json& d) { d["offlineMaxSeconds"] = 604800.5; },
       "settings.json: \"offlineMaxSeconds\""},
      {"longest time away as a text", "settings.json", [](json& d) { d["offlineMaxSeconds"] = "7 days"; },
       "settings.json: \"offlineMaxSeconds\""},
      {"shared leaderboard over plain http", "settings.json",
       [](json& d) { d["leaderboardUrl"] = "http://scores.example.org/api"; },
       "settings.json: \"leaderboardUrl\" must be an https:// address (http:// only for this computer)"},
      {"leaderboard address a number", "settings.json", [](json& d) { d["leaderboardUrl"] = 3; },
       "settings.json: \"leaderboardUrl\""},
      {"a sharing text missing", "social.json", [](json& d) { d.erase("share_copy"); },
       "social.json: \"share_copy\" must be a pair [English, Polish] of strings"},
      {"store page of a scheme alone", "settings.json", [](json& d) { d["storePageUrl"] = "https://"; },
       "settings.json: \"storePageUrl\""},
      {"clip credits with a space", "settings.json",
       [](json& d) { d["clipCreditsUrl"] = "https://plinkora.example/my clips"; },
       "settings.json: \"clipCreditsUrl\""},
      {"store page that is not a text", "settings.json", [](json& d) { d["storePageUrl"] = 7; },
       "settings.json: \"storePageUrl\""},
      {"privacy policy missing", "settings.json", [](json& d) { d.erase("privacyPolicyPages"); },
       "settings.json: \"privacyPolicyPages\" must be a pair [English, Polish]"},
      {"privacy policy as a web address", "settings.json",
       [](json& d) {
         // The second page is left valid, so the message has to single out the first.
         d["privacyPolicyPages"] = {"https://plinkora.example/privacy.html", "privacy/pl.html"};
       },
       "settings.json: \"privacyPolicyPages\": \"https://plinkora.example/privacy.html\" is not a page"},
      {"privacy policy outside the content", "settings.json",
       [](json& d) {
         // Here the second page is the bad one, which shows that both halves of the pair are
         // checked. The ".." steps would climb out of the data directory.
         d["privacyPolicyPages"] = {"privacy/en.html", "../../etc/passwd"};
       },
       "settings.json: \"privacyPolicyPages\": \"../../etc/passwd\" is not a page"},
      {"privacy policy absolute", "settings.json",
       [](json& d) {
         // Joining an absolute path to a directory with std::filesystem drops the directory, so
         // such a path needs refusing even though it contains no "..".
         d["privacyPolicyPages"] = {"/etc/passwd", "privacy/pl.html"};
       },
       "settings.json: \"privacyPolicyPages\": \"/etc/passwd\" is not a page"},
      {"privacy page not shipped", "settings.json",
       [](json& d) {
         // The path has the right form and stays inside the content, so this case fails just
         // because there is no such page.
         d["privacyPolicyPages"] = {"privacy/en.html", "privacy/de.html"};
       },
       "settings.json: \"privacyPolicyPages\": \"privacy/de.html\" is not a page"},
      {"rate-us link of another scheme", "settings.json", [](json& d) { d["rateUsUrl"] = "apt://plinkora"; },
       "settings.json: \"rateUsUrl\" must be an https:// or appstream:// address"},
      {"maker's page that runs a program", "settings.json",
       [](json& d) { d["makerPageUrl"] = "file:///usr/bin/xterm"; }, "settings.json: \"makerPageUrl\""},
      {"a social origin with a path", "settings.json",
       [](json& d) { d["instagramUrl"] = "https://www.instagram.com/evil"; },
       "settings.json: \"instagramUrl\" must be an https:// origin without a path"},
      {"a social origin with a query", "settings.json",
       [](json& d) { d["youtubeUrl"] = "https://www.youtube.com?x=1"; }, "settings.json: \"youtubeUrl\""},
      {"no social origin", "settings.json", [](json& d) { d["youtubeUrl"] = ""; },
       "settings.json: \"youtubeUrl\""},
      // Values that would hang start-up or break the economy.
      {"unreachable category level", "categories.json",
       [](json& d) { d["categories"][2]["requiredLevel"] = 2147483647; },
       "categories.json: category 2: \"requiredLevel\" must be from 0 to 1000"},
      {"category level beyond 32 bits", "categories.json",
       [](json& d) { d["categories"][0]["requiredLevel"] = 1e12; },
       "categories.json: category 0: \"requiredLevel\""},
      {"negative category level", "categories.json",
       [](json& d) { d["categories"][1]["requiredLevel"] = -1; },
       "categories.json: category 1: \"requiredLevel\" must be from 0 to 1000"},
      {"negative upgrade price", "upgrades.json", [](json& d) { d["upgrades"][3]["cost"] = -5; },
       "upgrades.json: upgrade 3: \"cost\" must be a finite number above 0"},
      {"price beyond any float", "upgrades.json", [](json& d) { d["upgrades"][0]["cost"] = 1e300; },
       "upgrades.json: upgrade 0: \"cost\" must be a finite number above 0"},
      {"upgrade that gives nothing", "upgrades.json", [](json& d) { d["upgrades"][0]["gain"] = 0; },
       "upgrades.json: upgrade 0: \"gain\""},
      {"negative deal price", "sponsors.json", [](json& d) { d["sponsors"][4]["cost"] = -1; },
       "sponsors.json: sponsor 4: \"cost\" must be a finite number of at least 0"},
      {"infinite deal amount", "sponsors.json", [](json& d) { d["sponsors"][0]["deal"] = 1e40; },
       "sponsors.json: sponsor 0: \"deal\" must be a finite number above 0"},
      {"zero-sized clip", "categories.json",
       [](json& d) {
         // One zero is enough for a refusal: the height stays a sensible 1920 while the width is
         // 0.
         d["categories"][0]["videoSize"] = {0, 1920};
       },
       "categories.json: category 0: \"videoSize\" must be two finite sizes above 0"},
      {"first-frame colours not a pair", "categories.json",
       [](json& d) { d["categories"][1]["firstFrame"] = {"#112233"}; },
       "categories.json: category 1: \"firstFrame\" must be two colours"},
      {"first-frame colour not a colour", "categories.json",
       [](json& d) {
         // The count is right this time, so the refusal has to come from reading "blue" as a
         // colour, where the case before it fails on having a single entry.
         d["categories"][2]["firstFrame"] = {"#112233", "blue"};
       },
       "categories.json: category 2: \"firstFrame\" must be two colours"},
      // References to other content must name something that exists.
      {"logo names no sprite", "sponsors.json", [](json& d) { d["sponsors"][6]["logo"] = "logo_nobody"; },
       "sponsors.json: sponsor 6: the logo names the sprite \"logo_nobody\", which does not exist"},
      {"clip that does not exist", "categories.json",
       [](json& d) { d["categories"][3]["video"] = "assets/clips/none.mp4"; },
       "categories.json: category 3: missing clip"},
      {"thumbnail that does not exist", "categories.json",
       [](json& d) { d["categories"][3]["frame"] = "assets/clips/none.png"; },
       "categories.json: category 3: missing thumbnail"},
      // Sounds and comments.
      {"effect file that does not exist", "sounds.json",
       [](json& d) { d["effects"][0]["clip"] = "sounds/none.ogg"; }, "sounds.json: effect 0: the clip"},
      {"loud beyond full volume", "sounds.json", [](json& d) { d["effects"][1]["volume"] = 1.5; },
       "sounds.json: effect 1: \"volume\" must be from 0 to 1"},
      {"music without tracks", "sounds.json", [](json& d) { d["music"] = json::array(); },
       "sounds.json: \"music\" must be a non-empty list"},
      {"no level-up effect", "sounds.json",
       [](json& d) {
         // Finds the effect by name, so the case does not depend on its place in the list.
         // Renaming keeps the entry otherwise intact, leaving the missing name as the fault.
         for (auto& e : d["effects"])
           if (e["name"] == "level_up") e["name"] = "fanfare";
       },
       "sounds.json: the effect \"level_up\" is missing"},
      {"control playing an unknown effect", "sounds.json",
       [](json& d) { d["controls"][0]["sound"] = "boom"; }, "sounds.json: control 0: plays \"boom\""},
      {"commenter without a picture", "comments.json", [](json& d) { d["users"][2]["avatar"] = "avatar_99"; },
       "comments.json: user 2: the avatar names the sprite \"avatar_99\""},
      {"comment in one language", "comments.json", [](json& d) { d["comments"][5]["comment"] = {"hi"}; },
       "comments.json: comment 5: needs a \"comment\" pair"},
      {"no commenters", "comments.json", [](json& d) { d["users"] = json::array(); },
       "comments.json: \"users\" must be a non-empty list"},
      // The house advertisements.
      {"spot of a sponsor not in the deals", "ads.json",
       [](json& d) { d["spots"][1]["sponsor"] = "Nobody Inc"; },
       "ads.json: spot 1: the sponsor \"Nobody Inc\" is not one of sponsors.json"},
      {"spot clip that does not exist", "ads.json",
       [](json& d) { d["spots"][0]["clip"] = "assets/clips/none.mp4"; }, "ads.json: spot 0: missing clip"},
      {"spot that never ends", "ads.json", [](json& d) { d["spots"][2]["seconds"] = 0; },
       "ads.json: spot 2: \"seconds\" must be a number from 1 to 60"},
      {"headline in one language", "ads.json", [](json& d) { d["spots"][0]["headline"] = {"Hi"}; },
       "ads.json: spot 0: \"headline\" and \"callToAction\" must be pairs"},
      {"no spots", "ads.json", [](json& d) { d["spots"] = json::array(); },
       "ads.json: \"spots\" must be a non-empty list"},
      {"negative load time", "ads.json", [](json& d) { d["loadSeconds"] = -1; },
       "ads.json: \"loadSeconds\" must be a number from 0 to 60"},
      {"no ad unit", "ads.json", [](json& d) { d.erase("rewardedAdIds"); }, "ads.json: \"rewardedAdIds\""},
  };
  for (const Case& c : cases) {
    // Adds the case's label to failures reported in this iteration, since all cases share the same
    // lines below.
    SCOPED_TRACE(c.what);
    json doc = ReadShipped(c.file);
    c.damage(doc);
    Write(c.file, doc);
    // Declared inside the loop so that a message left from the previous case cannot satisfy the
    // search below.
    std::string error;
    // EXPECT rather than ASSERT lets the remaining cases run, and the restoring step below still
    // happens, when this one fails.
    EXPECT_FALSE(Load(error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Without this the next case could be refused because of this case's damage, and its message
    // check would look at the wrong error.
    Write(c.file, ReadShipped(c.file));
  }
  std::string error;
  // With everything restored the same copy has to load, which shows that the refusals came from
  // the damage and not from the copied layout or from rewriting the files.
  EXPECT_TRUE(Load(error)) << error;
}

// The counterpart of the case "per-tap row without its unit": the same missing "gives" is accepted
// once the row is per-second.
TEST_F(ContentFiles, PerSecondRowsNeedNoUnitOfTheirOwn) {
  json doc = ReadShipped("upgrades.json");
  doc["upgrades"][0]["kind"] = "perSecond";
  // Both edits go to the same row. Erasing the key without changing the kind would be refused, as
  // the table above expects.
  doc["upgrades"][0].erase("gives");
  Write("upgrades.json", doc);
  std::string error;
  auto content = Load(error);
  ASSERT_TRUE(content) << error;
  // Also relies on rows keeping their file order, as the row edited at index 0 is looked up at
  // index 0.
  EXPECT_EQ(content->upgrades[0].kind, WhatUpgrade::perSecond);
}

}  // namespace
}  // namespace plk
