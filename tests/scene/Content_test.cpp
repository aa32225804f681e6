#include "scene/Content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadShipped(const std::string& name) {
  std::ifstream in(fs::path(PLINKORA_CONTENT_DIR) / name);
  return json::parse(in);
}

// A copy of the shipped content in which a test replaces one file; the clips stay where they are.
class ContentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(PLINKORA_CONTENT_DIR, dir.path / "data");
    fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets", dir.path / "assets");
  }
  void Write(const std::string& name, const json& doc) {
    std::ofstream(dir.path / "data" / name) << doc.dump(2);
  }
  std::optional<Content> Load(std::string& error) {
    return Content::Load((dir.path / "data").string(), error);
  }

  TempDir dir{"content"};
};

TEST(Content, ShippedCatalogues) {
  std::string error;
  auto content = Content::Load(PLINKORA_CONTENT_DIR, error);
  ASSERT_TRUE(content) << error;
  ASSERT_GE(content->upgrades.size(), 8u);
  std::set<WhatUpgrade> kinds;
  for (const UpgradeRow& row : content->upgrades) kinds.insert(row.kind);
  EXPECT_EQ(kinds.size(), 2u) << "both per-tap and per-second rows";
  EXPECT_FALSE(content->deals.empty());
  const fs::path sprites = fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets" / "sprites";
  for (const Deal& deal : content->deals)
    EXPECT_TRUE(fs::exists(sprites / (deal.logo + ".svg"))) << deal.logo;
  EXPECT_EQ(content->timeApiUrl.rfind("https://", 0), 0u) << "the time service is reached over HTTPS";
}

TEST_F(ContentFiles, BrokenCataloguesAreRefusedWithTheirFileAndEntry) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(json&)> damage;
    const char* message;
  };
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
       "settings.json: \"clipCreditsUrl\" must be an https:// address"},
      {"store page over plain http", "settings.json",
       [](json& d) { d["storePageUrl"] = "http://plinkora.example/store"; },
       "settings.json: \"storePageUrl\" must be an https:// address"},
      {"store page of a scheme alone", "settings.json", [](json& d) { d["storePageUrl"] = "https://"; },
       "settings.json: \"storePageUrl\""},
      {"clip credits with a space", "settings.json",
       [](json& d) { d["clipCreditsUrl"] = "https://plinkora.example/my clips"; },
       "settings.json: \"clipCreditsUrl\""},
      {"store page that is not a text", "settings.json", [](json& d) { d["storePageUrl"] = 7; },
       "settings.json: \"storePageUrl\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = ReadShipped(c.file);
    c.damage(doc);
    Write(c.file, doc);
    std::string error;
    EXPECT_FALSE(Load(error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    Write(c.file, ReadShipped(c.file));
  }
  std::string error;
  EXPECT_TRUE(Load(error)) << error;
}

TEST_F(ContentFiles, PerSecondRowsNeedNoUnitOfTheirOwn) {
  json doc = ReadShipped("upgrades.json");
  doc["upgrades"][0]["kind"] = "perSecond";
  doc["upgrades"][0].erase("gives");
  Write("upgrades.json", doc);
  std::string error;
  auto content = Load(error);
  ASSERT_TRUE(content) << error;
  EXPECT_EQ(content->upgrades[0].kind, WhatUpgrade::perSecond);
}

}  // namespace
}  // namespace plk
