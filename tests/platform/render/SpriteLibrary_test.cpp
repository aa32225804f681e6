/*
 * Tests loading a folder of SVG files into a library looked up by name. Most tests write their own
 * small folders, because success, the exact error text and what the library holds afterwards all
 * depend on the files present. Failures are checked two ways: the message must start with the
 * offending path, and the library must hold just what it held before the call. The last test loads
 * the shipped sprites and pins which of them are masks.
 */
#include "platform/render/SpriteLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/JobPool.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// All white, so it loads as a mask; the banner below has one coloured circle and does not. Their
// shapes differ too, 1:1 against 2:1, so a test can tell which picture it got.
constexpr const char* kWhiteDot =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<circle cx="50" cy="50" r="40" fill="#FFFFFF"/></svg>)";
constexpr const char* kWideBanner =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="200" height="100" fill="#FFFFFF"/>)"
    R"(<circle cx="100" cy="50" r="10" fill="#FF6B4A"/></svg>)";

void Write(const fs::path& path, const std::string& text) {
  // Binary mode keeps the text byte for byte on platforms that would otherwise translate line
  // ends.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SpriteLibraryTest, ReadsEverySvgOfTheFolderByItsName) {
  TempDir dir("sprites");
  Write(dir.path / "dot.svg", kWhiteDot);
  Write(dir.path / "banner.svg", kWideBanner);
  Write(dir.path / "notes.txt", "not a picture");
  SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadFolder(dir.path.string(), error)) << error;

  // The vectors compare in order, so this also requires sorted names: dot was written first but
  // comes second.
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"banner", "dot"}));
  EXPECT_EQ(library.Find("notes"), nullptr);
  // The key is the file name without its extension; the full file name finds nothing.
  EXPECT_EQ(library.Find("dot.svg"), nullptr);
  const SvgSprite* dot = library.Find("dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->path, (dir.path / "dot.svg").string());
  EXPECT_TRUE(dot->mask) << "drawn only in white: takes the colour of what draws it";
  EXPECT_EQ(dot->width, dot->height);
  const SvgSprite* banner = library.Find("banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->mask) << "one coral dot is enough to keep its own colours";
  EXPECT_EQ(banner->width, 2 * banner->height) << "keeps its proportions";
}

TEST(SpriteLibraryTest, BrokenFolderOrFileStopsWithOneMessageNamingItAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;  // given the folder to load
    const char* named;                            // file (or "" for the folder) the message names
  };
  const Case cases[] = {
      {"missing folder", [](const fs::path& folder) { fs::remove_all(folder); }, ""},
      {"folder without pictures", [](const fs::path& folder) { fs::remove(folder / "dot.svg"); }, ""},
      {"text that is not SVG", [](const fs::path& folder) { Write(folder / "bad.svg", "hello, world"); },
       "bad.svg"},
      {"empty file", [](const fs::path& folder) { Write(folder / "empty.svg", ""); }, "empty.svg"},
      {"SVG without a size or shapes",
       [](const fs::path& folder) {
         Write(folder / "blank.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)");
       },
       "blank.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("sprites");
    fs::create_directories(dir.path / "good");
    // A first, successful load gives the library something to lose, so the check at the end can
    // tell an untouched library from an emptied one.
    Write(dir.path / "good" / "keep.svg", kWhiteDot);
    SpriteLibrary library;
    std::string error;
    ASSERT_TRUE(library.LoadFolder((dir.path / "good").string(), error)) << error;

    const fs::path folder = dir.path / "more";
    fs::create_directories(folder);
    Write(folder / "dot.svg", kWhiteDot);
    // Damage is done after dot.svg is in place, so in the last three cases a good picture sits
    // beside the bad one and the load must still fail as a whole.
    c.damage(folder);
    EXPECT_FALSE(library.LoadFolder(folder.string(), error));
    // An empty name means the folder itself is at fault, and the message must then start with the
    // folder's path.
    const std::string named = *c.named ? (folder / c.named).string() : folder.string();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(error.rfind(named + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(library.Names(), std::vector<std::string>{"keep"});
  }
}

// A folder large enough to be shared out between the pool's workers answers as when read in name order
// by one thread: the first broken file in name order is the one named, and nothing of the folder is kept.
TEST(SpriteLibraryTest, ALargeFolderNamesItsFirstBrokenFile) {
  JobPool pool;
  struct Case {
    const char* what;
    std::vector<int> broken;  // of pictures p00 .. p39
    const char* named;
  };
  const Case cases[] = {
      {"two broken", {7, 30}, "p07.svg"},
      {"only the last", {39}, "p39.svg"},
      {"none", {}, ""},
  };
  // The cast gives both list elements the type JobPool*; a bare nullptr would leave the list's
  // type undeducible. The null round runs the same cases without helpers and must give the same
  // answers.
  for (JobPool* helpers : {&pool, static_cast<JobPool*>(nullptr)})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(helpers ? "shared with the pool" : "alone");
      TempDir dir("sprites");
      for (int i = 0; i < 40; ++i) {
        // Zero padding makes name order equal number order; unpadded, p7 would sort after p30 and
        // the expected first broken file would change.
        const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".svg";
        const bool broken = std::find(c.broken.begin(), c.broken.end(), i) != c.broken.end();
        // Odd numbers are white dots and even ones banners, so p01 must be a mask and p02 twice as
        // wide as high. This shows that each result landed under its own name.
        Write(dir.path / name, broken ? "hello, world" : (i % 2 ? kWhiteDot : kWideBanner));
      }
      SpriteLibrary library;
      std::string error;
      const bool loaded = library.LoadFolder(dir.path.string(), error, helpers);
      if (!*c.named) {
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(library.Names().size(), 40u);
        ASSERT_NE(library.Find("p01"), nullptr);
        EXPECT_TRUE(library.Find("p01")->mask);
        EXPECT_EQ(library.Find("p02")->width, 2 * library.Find("p02")->height);
        continue;
      }
      EXPECT_FALSE(loaded);
      EXPECT_EQ(error.rfind((dir.path / c.named).string() + ": ", 0), 0u) << error;
      // The library was new, so nothing from the 38 or 39 good files may remain in it.
      EXPECT_TRUE(library.Names().empty());
    }
}

TEST(SpriteLibraryTest, ShippedPicturesLoadAndOnlyTheColouredOnesKeepTheirColours) {
  SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadFolder(PLINKORA_CONTENT_DIR "/../assets/sprites", error)) << error;
  // This list is exact in both directions: a shipped picture with its own colours that is missing
  // here fails the mask check below, and so does a listed one that turns out all white.
  std::set<std::string> coloured = {"avatar",        "coin",           "coin_stack",      "gift",
                                    "money_bag",     "logo_bubblo",    "logo_crunchbeam", "logo_frostlick",
                                    "logo_humloop",  "logo_leafwhirl", "logo_quillby",    "logo_slicebyte",
                                    "logo_tidewick", "logo_voltaro",   "logo_zigzy"};
  // Achievement icons drawn from the coloured sprites keep their colours too.
  for (const char* name : {"achievement_first_bonus", "achievement_ten_bonuses", "achievement_money_1k",
                           "achievement_money_1m", "achievement_rate_5"})
    coloured.insert(name);
  // The commenters' pictures.
  for (int i = 1; i <= 24; ++i) coloured.insert((i < 10 ? "avatar_0" : "avatar_") + std::to_string(i));
  const char* const icons[] = {"heart", "heart_outline", "comment",  "share",      "eye",     "plus",
                               "house", "rocket",        "envelope", "person",     "camera",  "trophy",
                               "gear",  "lock",          "arrow_up", "arrow_down", "close",   "check",
                               "play",  "music_note",    "sound",    "bell",       "sparkle", "star",
                               "link",  "withdraw",      "fire"};
  // EXPECT lets the loop run on, so one run reports every missing picture.
  for (const char* name : icons) EXPECT_NE(library.Find(name), nullptr) << name;
  for (const std::string& name : coloured) EXPECT_NE(library.Find(name), nullptr) << name;
  for (const std::string& name : library.Names()) {
    SCOPED_TRACE(name);
    const SvgSprite& sprite = *library.Find(name);
    EXPECT_EQ(sprite.mask, !coloured.contains(name));
    // Square pictures fill a square box in both directions, which the cache test over the same
    // folder relies on when it draws each one at the full box size.
    EXPECT_EQ(sprite.width, sprite.height);
  }
}

}  // namespace
}  // namespace plk
