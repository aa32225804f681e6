/*
 * Checks input scripts in two stages: parsing text into events sorted by frame, then applying them
 * to a live scene. The parse tests need no game and look at the events or at the line named in the
 * error. The run tests share a helper that applies each frame's events just before stepping the
 * scene, so an event takes effect within its own frame. Errors from both stages come back through
 * the same string.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include "app/StateDump.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

TEST(InputScriptParse, AcceptsEveryEventCommentsAndBlankLines) {
  std::string error;
  auto script = InputScript::Parse(
      "# a comment\n\n3 tap 10 20\n1 click Withdraw\n2 drag 1 2 3 4 5\n4 text zażółć gęślą jaźń\n5 key "
      "Backspace\n"
      "0 set SaveScript.money 12.5\r\n",
      error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->Events().size(), 6u);
  // The six frames are 0 to 5, so after sorting an event's index equals its frame. The Set line
  // also ends in \r\n, and its number must parse regardless.
  EXPECT_EQ(script->Events()[0].kind, InputScript::Event::Kind::Set);  // sorted by frame
  EXPECT_EQ(script->Events()[4].text, "zażółć gęślą jaźń");
  EXPECT_EQ(script->LastFrame(), 7) << "the drag ends at frame 2 + 5";
}

TEST(InputScriptParse, MalformedLinesNameTheLine) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"1 tap 10\n", "line 1"},
      {"ok\n", "line 1"},
      {"\n\n1 jump 3 4\n", "line 3"},
      {"1 drag 1 2 3 4 0\n", "line 1"},
      {"-1 tap 1 2\n", "line 1"},
      {"1 tap 1 nan\n", "line 1"},
      {"1 set SaveScript.money\n", "line 1"},
      {"1 text \xff\xfe\n", "line 1"},
      {"1 click\n", "line 1"},
      {"1\n", "line 1"},
      {"1 reload now\n", "line 1"},
      {"1 key F13\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, error));
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
  }
}

class InputScriptRun : public GameFixture {
 protected:
  // The frame count must exceed the frame of the last event, or that event is never applied. Stops
  // at the first failure with the reason in error.
  bool Run(const std::string& text, long frames, std::string& error) {
    auto script = InputScript::Parse(text, error);
    if (!script) return false;
    auto set = [this](const std::string& field, double value) { return SetField(*scene, field, value); };
    for (long f = 0; f < frames; ++f) {
      if (!script->Apply(f, *scene, set, error)) return false;
      scene->Step(kFrame);
    }
    return true;
  }
};

TEST_F(InputScriptRun, TapsClicksAndSetsReachTheGame) {
  std::string error;
  ASSERT_TRUE(Run("0 set SaveScript.clickPower 25\n1 tap 540 900\n2 tap 540 900\n3 click L\n", 5, error))
      << error;
  // Two taps at power 25 make 50 views, and one like per ten views gives the 5 below.
  EXPECT_FLOAT_EQ(Panel().v->Views, 50);
  EXPECT_FLOAT_EQ(Panel().v->Likes, 5 + 1);
  EXPECT_TRUE(Panel().v->IsFollowed);
}

TEST_F(InputScriptRun, UnknownObjectsAndFieldsStopTheRun) {
  std::string error;
  EXPECT_FALSE(Run("1 click NoSuchThing\n", 3, error));
  // The error names the line of the script, even though the click fails only when it is applied.
  EXPECT_NE(error.find("line 1"), std::string::npos);
  EXPECT_FALSE(Run("0 set SaveScript.nothing 1\n", 2, error));
  EXPECT_FALSE(Run("0 set SaveScript.level 1.5\n", 2, error)) << "an integer field takes whole numbers";
  EXPECT_FALSE(Run("0 set prefs.language 0.5\n", 2, error)) << "preferences take whole numbers";
}

TEST_F(InputScriptRun, SetsAWholeNumberPreference) {
  std::string error;
  ASSERT_TRUE(Run("1 set prefs.language 1\n", 3, error)) << error;
  EXPECT_EQ(prefs.GetInt("language"), 1);
}

TEST_F(InputScriptRun, DragIsNotATap) {
  std::string error;
  // The drag runs from frame 1 to 11, so 14 frames also cover its release, where a tap would be
  // counted.
  ASSERT_TRUE(Run("1 drag 540 1200 540 600 10\n", 14, error)) << error;
  EXPECT_FLOAT_EQ(Panel().v->Views, 0);
}

}  // namespace
}  // namespace plk
