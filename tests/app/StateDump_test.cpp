#include "app/StateDump.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class StateDumpTest : public GameFixture {};

// Stored texts can hold any bytes (a damaged or foreign save); the dump must still be valid JSON.
TEST_F(StateDumpTest, InvalidUtf8InStoredTextsIsReplacedNotFatal) {
  Save().PlayerBio = std::string("ok \xC3\x28 \xFF end", 11);
  Save().videos[0]->Description = "\xE2\x82";
  prefs.SetString("\xC0key", "value \xF5");
  nlohmann::json state = DumpState(*scene);
  std::string text;
  ASSERT_NO_THROW(text = state.dump());
  EXPECT_EQ(state["SaveScript"]["PlayerBio"], "ok \xEF\xBF\xBD( \xEF\xBF\xBD end");
  EXPECT_EQ(state["videos"][0]["Description"], "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(state["prefs"]["\xEF\xBF\xBDkey"]["value"], "value \xEF\xBF\xBD");
}

// The dump and the scripts reach every saved field through the same table as loading and saving.
TEST_F(StateDumpTest, EverySavedFieldIsShownAndEverySavedNumberCanBeSet) {
  nlohmann::json state = DumpState(*scene);
  for (const SavedField& f : SavedFields()) {
    SCOPED_TRACE(f.key);
    EXPECT_TRUE(state["SaveScript"].contains(f.key));
    if (!std::holds_alternative<std::string SaveScript::*>(f.member)) {
      EXPECT_TRUE(SetField(*scene, std::string("SaveScript.") + f.key, 7));
      EXPECT_EQ(DumpState(*scene)["SaveScript"][f.key], 7);
    }
  }
}

}  // namespace
}  // namespace plk
