// The line a level-up shows: the new level and what it unlocked, in the player's language.
#include <gtest/gtest.h>

#include <string>

#include "game/SaveScript.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"
#include "ui/ShortNotice.h"

namespace plk {
namespace {

class LevelUpNotice : public GameFixture {
 protected:
  // Enough followers from videos for the next level, then the frame that levels up.
  std::string LevelUp() {
    Save().currentFollows = Save().followersToLevelUp;
    Frames(1);
    auto* notice = scene->FindObjectOfType<ShortNotice>();
    return notice && notice->Showing() ? notice->line->text : "";
  }
};

TEST_F(LevelUpNotice, SaysTheLevelAndTheCategoriesAndRowsItUnlocked) {
  struct Case {
    int language;
    int from;
    const char* line;
  };
  // Level 2 unlocks the confetti category and the ring light; level 12 unlocks nothing.
  const Case cases[] = {
      {0, 1, "Level 2! Unlocked: Confetti party, Ring light"},
      {1, 1, "Poziom 2! Odblokowano: Impreza z konfetti, Lampa pierścieniowa"},
      {0, 11, "Level 12!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    prefs.SetInt("language", c.language);
    Save().level = c.from;
    EXPECT_EQ(LevelUp(), c.line);
    EXPECT_EQ(Save().level, c.from + 1);
    Seconds(3);
  }
}

}  // namespace
}  // namespace plk
