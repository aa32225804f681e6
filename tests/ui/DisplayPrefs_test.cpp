/*
 * Checks how stored display preferences turn into a text size, a text scale and a reduced-motion
 * flag. A case starts from fresh preferences and writes the key only when it has a value to store,
 * so a missing key stays distinct from a stored one.
 */
#include "ui/DisplayPrefs.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/storage/PlayerPrefs.h"

namespace plk {
namespace {

TEST(DisplayPrefsTest, OnlyAnOfferedTextSizeIsTakenAndTheSizesCycle) {
  // 130 and -5 are not on offer and read as 100, so the size after them is 125, just as after 100.
  struct Case {
    std::optional<int> stored;
    int percent;
    int next;
  } cases[] = {{std::nullopt, 100, 125}, {125, 125, 150}, {150, 150, 100},
               {100, 100, 125},          {130, 100, 125}, {-5, 100, 125}};
  for (const Case& c : cases) {
    PlayerPrefs prefs;
    if (c.stored) prefs.SetInt(display::kTextSizeKey, *c.stored);
    SCOPED_TRACE(c.stored.value_or(0));
    EXPECT_EQ(display::TextSizePercent(prefs), c.percent);
    EXPECT_FLOAT_EQ(display::TextScale(prefs), c.percent / 100.f);
    EXPECT_EQ(display::NextTextSize(display::TextSizePercent(prefs)), c.next);
  }
}

TEST(DisplayPrefsTest, ThePlayersMotionChoiceOutranksTheDesktops) {
  // The desktop's flag counts only with nothing stored: a stored 0 keeps motion on even when the
  // desktop asks for less.
  struct Case {
    std::optional<int> stored;
    bool desktop;
    bool reduced;
  } cases[] = {{std::nullopt, false, false},
               {std::nullopt, true, true},
               {0, true, false},
               {1, false, true},
               {1, true, true},
               {0, false, false}};
  for (const Case& c : cases) {
    PlayerPrefs prefs;
    if (c.stored) prefs.SetInt(display::kReducedMotionKey, *c.stored);
    EXPECT_EQ(display::ReducedMotion(prefs, c.desktop), c.reduced)
        << c.stored.value_or(-1) << " " << c.desktop;
  }
}

}  // namespace
}  // namespace plk
