/*
 * Tests the layout files from reading to use: a small file read by a Layout on its own, the
 * content load that turns down malformed entries, the checked load that compares entries with what
 * the builders ask for, and the scene built from edited files. The fixture's tests work on a copy
 * of the data folder, so the shipped files stay as they are. Their usual path is to edit a file,
 * load the content, then compare the error text or look at the objects built. Messages are
 * compared word for word, so a change of wording in the loader has to be repeated here.
 */
#include "scene/Layout.h"

#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/Content.h"
#include "scene/GameScene.h"
#include "scene/LayoutCheck.h"
#include "shop/DealsContainer.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the shipped content whose layout files a test edits; the pictures and clips stay where they
// are.
class LayoutFiles : public ::testing::Test {
 protected:
  // The assets are linked beside the copied data folder, because they are reached from it as
  // "../assets"; copying the data alone would leave that path pointing at nothing.
  void SetUp() override {
    fs::copy(PLINKORA_CONTENT_DIR, dir.path / "data", fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets", dir.path / "assets");
  }
  std::string Data() const { return (dir.path / "data").string(); }
  std::string File(const std::string& screen) const {
    return (dir.path / "data" / "layout" / (screen + ".json")).string();
  }
  json Read(const std::string& screen) const {
    std::ifstream in(File(screen));
    return json::parse(in);
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before the next load reads it.
  void Write(const std::string& screen, const json& doc) const { std::ofstream(File(screen)) << doc.dump(2); }
  void Edit(const std::string& screen, const std::function<void(json&)>& edit) const {
    json doc = Read(screen);
    edit(doc);
    Write(screen, doc);
  }

  TempDir dir{"layout"};
};

// The object at `path` (names from the scene's root, "Canvas/Hud"); null when there is none.
GameObject* At(GameObject& root, const std::string& path) {
  GameObject* object = &root;
  std::size_t start = 0;
  // For "Canvas/Hud" the first round cuts out characters 0 to 5 and looks for "Canvas", the second
  // starts at 7, finds no further slash, takes "Hud" and stops. A name that is not found makes
  // `object` null and ends the loop.
  while (object && start <= path.size()) {
    std::size_t end = path.find('/', start);
    std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    GameObject* next = nullptr;
    // The loop does not stop at a match, so of several children with one name the last is taken.
    for (const auto& child : object->Children())
      if (child->name == name) next = child.get();
    object = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return object;
}

// A small file read on its own: every key, the tall override and the top object's own look.
TEST(Layout, ReadsEveryKeyAndTheTallOverride) {
  TempDir dir("layout-keys");
  std::ofstream(dir.path / "Screen.json") << R"({
    "colour": "ink",
    "A": {
      "position": [1, 2], "size": 5, "colour": "gold", "alpha": 0.5, "radius": 3, "outline": 2, "gap": 7,
      "tall": {"position": [3, 4]},
      "B": {"size": [6, 8], "pivot": "topLeft", "anchor": [0.25, 0.75], "fontSize": 30}
    }
  })";
  Layout layout;
  std::string error;
  // The second argument holds the colours a file may name; these two are the ones the text above
  // uses.
  ASSERT_TRUE(layout.Load(dir.path.string(), {{"ink", {}}, {"gold", {}}}, error)) << error;

  const Shaped<Look>* a = layout.Find("Screen", "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->normal.position, (Vec2{1, 2}));
  EXPECT_EQ(a->normal.size, (Vec2{5, 5})) << "one number is a square";
  EXPECT_EQ(a->normal.colour, "gold");
  EXPECT_FLOAT_EQ(a->normal.alpha, 0.5f);
  EXPECT_FLOAT_EQ(a->normal.radius, 3);
  EXPECT_FLOAT_EQ(a->normal.outline, 2);
  EXPECT_FLOAT_EQ(a->normal.gap, 7);
  // The override is merged over the ordinary look when the file is read, so `tall` is complete in
  // itself and needs no fallback to `normal`.
  EXPECT_EQ(a->tall.position, (Vec2{3, 4}));
  EXPECT_EQ(a->tall.size, (Vec2{5, 5})) << "what the override does not name stays as on ordinary screens";
  EXPECT_EQ(a->tall.colour, "gold");
  EXPECT_FALSE(a->normal.Has(Look::kPivot));

  const Shaped<Look>* b = layout.Find("Screen", "A/B");
  ASSERT_NE(b, nullptr);
  // A pivot given by name becomes numbers; y counts upwards, so the top left corner is (0, 1).
  EXPECT_EQ(b->normal.pivot, (Vec2{0, 1}));
  EXPECT_EQ(b->normal.anchor, (Vec2{0.25f, 0.75f}));
  EXPECT_FLOAT_EQ(b->normal.fontSize, 30);
  // Has tells a key the file names from one left at its default, as the pivot of "A" is above.
  EXPECT_TRUE(b->normal.Has(Look::kPivot));
  EXPECT_EQ(b->normal.position, (Vec2{0, 0})) << "no position is the parent's centre";
  EXPECT_EQ(b->normal.colour, "");

  // The empty path stands for the file's outermost object.
  const Shaped<Look>* top = layout.Find("Screen", "");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->normal.colour, "ink");

  EXPECT_EQ(layout.Find("Screen", "A/C"), nullptr);
  // Find keeps a record of what it was asked for, and the failed request for "A/C" is what Fault
  // now reports.
  EXPECT_EQ(layout.Fault(), (dir.path / "Screen.json").string() + ": no entry \"A/C\"");
  // Clears that record for the opposite case. The results of the next two calls are not needed:
  // they mark "A" and the top object as asked for, which leaves "A/B" as the entry nobody wanted.
  layout.ForgetAsked();
  layout.Find("Screen", "A");
  layout.Find("Screen", "");
  EXPECT_EQ(layout.Fault(), (dir.path / "Screen.json").string() + ": \"A/B\" is not an object of the screen");
}

TEST(Layout, ShippedFilesHoldWhatTheBuildersAskAndNoMore) {
  std::string error;
  auto content = Content::Load(PLINKORA_CONTENT_DIR, error);
  ASSERT_TRUE(content) << error;
  EXPECT_EQ(CheckLayout(*content), "");
}

// A fault in a file stops the content load with one line naming the file and the entry.
TEST_F(LayoutFiles, AMalformedEntryStopsTheLoadNamingFileAndEntry) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    std::string message;
  };
  // Each message is the part that follows the file's path. The path of the entry in it shows that
  // nested entries are named in full.
  const Case cases[] = {
      {"a misspelt key",
       [](json& d) {
         d["TopPanel"]["Status"]["positon"] = {0, 0};
       },
       ": \"TopPanel/Status\": unknown key \"positon\""},
      {"a position of one number", [](json& d) { d["TopPanel"]["Status"]["position"] = {1}; },
       ": \"TopPanel/Status\": \"position\" must be [x, y]"},
      {"a position in words",
       [](json& d) {
         d["TopPanel"]["Status"]["position"] = {"left", 0};
       },
       ": \"TopPanel/Status\": \"position\" must be [x, y]"},
      {"a colour the theme lacks", [](json& d) { d["TopPanel"]["Status"]["colour"] = "teal"; },
       ": \"TopPanel/Status\": \"colour\" must name a colour of theme.json"},
      {"a size below zero",
       [](json& d) {
         d["TopPanel"]["Status"]["size"] = {-1, 4};
       },
       ": \"TopPanel/Status\": \"size\" must be [width, height] or one number, none below 0"},
      {"an unknown pivot", [](json& d) { d["TopPanel"]["Status"]["pivot"] = "middle"; },
       ": \"TopPanel/Status\": \"pivot\" must be [x, y] or one of center"},
      {"a font size of zero", [](json& d) { d["TopPanel"]["Status"]["Revenue"]["Money"]["fontSize"] = 0; },
       ": \"TopPanel/Status/Revenue/Money\": \"fontSize\" must be a number from 1 to 1000"},
      {"an alpha above one", [](json& d) { d["TopPanel"]["Status"]["alpha"] = 2; },
       ": \"TopPanel/Status\": \"alpha\" must be a number from 0 to 1"},
      {"a tall override that is a number", [](json& d) { d["TopPanel"]["Status"]["tall"] = 3; },
       ": \"TopPanel/Status\": \"tall\" must be an object of keys"},
      {"an object inside a tall override",
       [](json& d) { d["TopPanel"]["Status"]["Revenue"]["tall"]["Coin"] = json::object(); },
       ": \"TopPanel/Status/Revenue\" (tall): unknown key \"Coin\""},
      {"a name with a slash", [](json& d) { d["TopPanel"]["A/B"] = json::object(); },
       ": \"TopPanel\": \"A/B\" is not an object's name"},
  };
  // Each case edits a fresh copy of this and writes the whole file, so the fault of one case does
  // not carry over into the next.
  const json shipped = Read("Hud");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = shipped;
    c.edit(doc);
    Write("Hud", doc);
    std::string error;
    EXPECT_FALSE(Content::Load(Data(), error));
    // Finding the message at position 0 means the error starts with it. Some messages go on after
    // the part given here, such as the list of pivot names.
    EXPECT_EQ(error.rfind(File("Hud") + c.message, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // A text cut off in the middle is reported for the file as a whole, since there is no entry to
  // name.
  std::ofstream(File("Hud")) << "{\"TopPanel\": ";
  std::string error;
  EXPECT_FALSE(Content::Load(Data(), error));
  EXPECT_EQ(error, File("Hud") + ": not a JSON object");
}

// What only the built scene can tell: an entry a builder asks for and the file lacks (also in a template,
// or on tall screens only), or one no builder asks for.
TEST_F(LayoutFiles, AMissingOrStaleEntryStopsTheCheckedLoad) {
  struct Case {
    const char* what;
    std::string screen;
    std::function<void(json&)> edit;
    std::string message;
  };
  const Case cases[] = {
      {"an entry of the status card", "Hud",
       [](json& d) { d["TopPanel"]["Status"]["Revenue"].erase("Coin"); },
       ": no entry \"TopPanel/Status/Revenue/Coin\""},
      {"a part of the deal template", "InboxPage",
       [](json& d) { d["DealsPage"]["List"]["Content"]["Offer"].erase("Sign"); },
       ": no entry \"DealsPage/List/Content/Offer/Sign\""},
      {"the bar's backing, built on tall screens only", "Hud",
       [](json& d) { d["BottomPanel"]["BottomBar"].erase("Backing"); },
       ": no entry \"BottomPanel/BottomBar/Backing\""},
      {"an entry no builder asks for", "Hud",
       [](json& d) {
         d["TopPanel"]["Status"]["Extra"] = {{"size", 3}};
       },
       ": \"TopPanel/Status/Extra\" is not an object of the screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json shipped = Read(c.screen);
    json doc = shipped;
    c.edit(doc);
    Write(c.screen, doc);
    std::string error;
    EXPECT_FALSE(LoadCheckedContent(Data(), error));
    EXPECT_EQ(error, File(c.screen) + c.message);
    // The cases edit different files, so each one is put back; otherwise a fault left in one file
    // could be reported in place of the next case's.
    Write(c.screen, shipped);
  }
  // Comes last because the file is not restored. With the whole file gone, the message names the
  // entry that was asked for.
  fs::remove(File("FloatingText"));
  std::string error;
  EXPECT_FALSE(LoadCheckedContent(Data(), error));
  EXPECT_EQ(error, File("FloatingText") + ": missing (asked for \"FloatingText\")");
}

// The scene is built from the files: an edited entry moves, sizes and colours its object.
TEST_F(LayoutFiles, TheBuiltSceneFollowsTheFiles) {
  Edit("Hud", [](json& d) {
    d["TopPanel"]["Status"]["position"] = {7, -30};
    d["TopPanel"]["Status"]["Revenue"]["Money"]["fontSize"] = 44;
  });
  Edit("YouPage", [](json& d) { d["Profile"]["Name"]["colour"] = "coral"; });
  Edit("InboxPage", [](json& d) {
    d["DealsPage"]["List"]["Content"]["Offer"]["Sign"]["position"] = {300, -45};
  });
  // Only the tall position is edited, so the ordinary one must come through unchanged.
  Edit("View", [](json& d) { d["L"]["tall"]["position"] = {360, 140}; });
  std::string error;
  auto content = LoadCheckedContent(Data(), error);
  ASSERT_TRUE(content) << error;

  for (int height : {1920, 2340}) {
    SCOPED_TRACE(height);
    Log log;
    PlayerPrefs prefs;
    SceneOptions options;
    options.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
    // The scene is built but not stepped, so the values below are those the builder set.
    Scene scene(log, prefs, options);
    BuildGameScene(scene, *content);
    GameObject* status = At(scene.Root(), "Canvas/Hud/TopPanel/Status");
    ASSERT_NE(status, nullptr);
    // The same at both heights: the edited position belongs to the card itself, while the smaller
    // scale of tall screens is on the panel above it.
    EXPECT_EQ(status->transform.localPosition.x, 7);
    EXPECT_EQ(status->transform.localPosition.y, -30);
    GameObject* money = At(scene.Root(), "Canvas/Hud/TopPanel/Status/Revenue/Money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetComponent<Text>()->fontSize, 44);
    GameObject* name = At(scene.Root(), "Canvas/Game/YouPage/Profile/Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetComponent<Text>()->color, content->Colour("coral"));

    // A copy of the deal template takes the template's entry.
    auto* deals = scene.FindObjectOfType<DealsContainer>();
    ASSERT_NE(deals, nullptr);
    // The prefab function is called as the shop would call it, with the list's content as the
    // parent, and the copy it returns is examined.
    GameObject* sign = At(deals->dealPrefab(*deals->Content), "Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->transform.localPosition.x, 300);
    EXPECT_EQ(sign->transform.localPosition.y, -45);

    // The tall override reaches the panel, which moves its column when the screen is tall.
    auto* feed = scene.FindObjectOfType<VideoSwipe>();
    ASSERT_NE(feed, nullptr);
    auto* video = feed->vidPrefab(feed->Object()).GetComponent<VideoObject>();
    ASSERT_NE(video, nullptr);
    // The panel holds both values whatever the screen's height, so both can be checked in each
    // round.
    EXPECT_EQ(video->columnX.normal, 450);
    EXPECT_EQ(video->columnX.tall, 360);
  }
}

}  // namespace
}  // namespace plk
