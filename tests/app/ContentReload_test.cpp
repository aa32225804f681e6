/*
 * Changes layout and text files under a running game, reloads them and checks what the scene then
 * shows. Each test starts a game inside the test process on its own copy of the content, edits the
 * JSON on disk and calls ReloadContent. A good edit must appear while the money in memory stays; a
 * bad one must leave the same scene object in place and log one error. Objects are looked up again
 * by name after a reload, since a successful one may replace them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "game/SaveScript.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A headless game on a copy of the shipped content, for the reload that a development build does on F5.
class ContentReload : public ::testing::Test {
 protected:
  // The content is copied because the tests rewrite it, while the assets are only linked and must
  // not be written through. The link sits beside "data", where the game looks for them. One frame
  // is run so that each test begins with a game already going.
  void SetUp() override {
    fs::copy(PLINKORA_CONTENT_DIR, dir.path / "data", fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(PLINKORA_CONTENT_DIR) / ".." / "assets", dir.path / "assets");
    std::string error;
    auto options = ParseCommandLine({"--headless", "--content-dir", (dir.path / "data").string(),
                                     "--data-dir", (dir.path / "save").string()},
                                    error);
    ASSERT_TRUE(options) << error;
    game = std::make_unique<Game>(*options);
    ASSERT_TRUE(game->Start(error)) << error;
    ASSERT_TRUE(game->Frame(1.0 / 60, error)) << error;
  }
  // Rewrites the whole file, in the copy only. The game sees nothing of it until ReloadContent.
  void EditHud(const std::function<void(json&)>& edit) {
    const fs::path file = dir.path / "data" / "layout" / "Hud.json";
    json doc = json::parse(std::ifstream(file));
    edit(doc);
    std::ofstream(file) << doc.dump(2);
  }
  GameObject& Status() { return At({"Canvas", "Hud", "TopPanel", "Status"}); }
  // Walks down from the scene's root, one child name at a time; the last child wins if a name
  // repeats. A missing name records a failure and the walk stays at the object it had reached, so
  // the reference returned is valid even then.
  GameObject& At(std::initializer_list<const char*> path) {
    GameObject* object = &game->GetScene().Root();
    for (const char* name : path) {
      GameObject* next = nullptr;
      for (const auto& child : object->Children())
        if (child->name == name) next = child.get();
      if (!next) ADD_FAILURE() << "no " << name;
      object = next ? next : object;
    }
    return *object;
  }
  // Looked up on every call, so no test holds a pointer from before a reload. The scene must
  // contain a SaveScript.
  SaveScript& Save() { return *game->GetScene().FindObjectOfType<SaveScript>(); }

  // Declared before game, so the game is destroyed first and its folders outlive it.
  TempDir dir{"reload"};
  std::unique_ptr<Game> game;
};

TEST_F(ContentReload, AnEditedLayoutShowsAndTheGameGoesOn) {
  Save().money = 1234;
  EditHud([](json& d) { d["TopPanel"]["Status"]["position"] = {5, -40}; });
  const fs::path texts = dir.path / "data" / "texts.json";
  json doc = json::parse(std::ifstream(texts));
  // One text per language; the game here runs in the first, so the button is expected to read
  // "Cash out".
  doc["withdraw"] = {"Cash out", "Wypłać"};
  std::ofstream(texts) << doc.dump(2);
  ASSERT_TRUE(game->ReloadContent());
  std::string error;
  ASSERT_TRUE(game->Frame(1.0 / 60, error)) << error;
  EXPECT_EQ(Status().transform.localPosition.x, 5);
  EXPECT_EQ(Status().transform.localPosition.y, -40);
  EXPECT_EQ(Save().money, 1234) << "the reload keeps the game's state";
  EXPECT_EQ(At({"Canvas", "Game", "Home", "Salary", "Withdraw", "Text"}).GetComponent<Text>()->text,
            "Cash out");
}

TEST_F(ContentReload, ABrokenLayoutKeepsTheSceneAndSaysWhy) {
  Scene* before = &game->GetScene();
  const float y = Status().transform.localPosition.y;
  json coin;
  // One valid change and one missing entry in the same file: if the reload applied what it could
  // before failing, the position would move to -40.
  EditHud([&coin](json& d) {
    d["TopPanel"]["Status"]["position"] = {5, -40};
    coin = d["TopPanel"]["Status"]["Revenue"]["Coin"];
    d["TopPanel"]["Status"]["Revenue"].erase("Coin");
  });
  EXPECT_FALSE(game->ReloadContent());
  // The same address means the scene was not rebuilt.
  EXPECT_EQ(&game->GetScene(), before);
  EXPECT_EQ(Status().transform.localPosition.y, y) << "the screen stays as it was";
  const auto& lines = game->log().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, Log::Level::Error);
  EXPECT_NE(lines.back().text.find("Hud.json: no entry \"TopPanel/Status/Revenue/Coin\""), std::string::npos)
      << lines.back().text;
  EXPECT_EQ(lines.back().text.find('\n'), std::string::npos);
  std::string error;
  EXPECT_TRUE(game->Frame(1.0 / 60, error)) << error;

  // Fixed, the next reload takes it.
  EditHud([&coin](json& d) { d["TopPanel"]["Status"]["Revenue"]["Coin"] = coin; });
  EXPECT_TRUE(game->ReloadContent());
  // The -40 comes from the first edit, which stayed in the file; the second only put the coin
  // back.
  EXPECT_EQ(Status().transform.localPosition.y, -40);
}

}  // namespace
}  // namespace plk
