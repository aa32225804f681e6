/*
 * Checks that the caption behind a number moves with the number's printed width while its right
 * edge stays put. A case writes a new target into the save, steps the scene so that label and
 * layout catch up, then compares the caption's edges with the width the estimating measure gives
 * for the text.
 */
#include "ui/CaptionAfter.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/Text.h"
#include "platform/core/TextMeasure.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// The status card's "followers to the next level" row, on the real scene with the estimating measure.
class CaptionAfterTest : public GameFixture {
 protected:
  GameObject& Find(const char* name) {
    return *scene->Root().Find(std::string("Canvas/Hud/TopPanel/Status/") + name);
  }
  // localPosition is the pivot's place, so the left edge lies pivot.x widths before it: x 100,
  // width 200 and pivot 0.5 give 0.
  float Left(GameObject& o) {
    return o.transform.localPosition.x - o.transform.sizeDelta.x * o.transform.pivot.x;
  }
  float Right(GameObject& o) { return Left(o) + o.transform.sizeDelta.x; }
};

TEST_F(CaptionAfterTest, TheCaptionStartsWhereTheValueEndsAndKeepsItsRightEdge) {
  struct Case {
    const char* name;
    float toLevelUp;
    const char* shown;
  };
  const Case cases[] = {
      {"a new channel", 10, "10"},
      {"level 16", 327700, "327.7K"},
      {"far levels", 100e9f, "100.0B"},
      {"back to short", 25, "25"},
  };
  GameObject& value = Find("ToNextLevel");
  GameObject& caption = Find("ToNextLevelCaption");
  // Taken once, before the first case, so a drift that builds up over the cases shows.
  const float right = Right(caption);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save().followers = 0;
    Save().followersToLevelUp = c.toLevelUp;
    Frames(2);
    const Text& label = *value.GetComponent<Text>();
    ASSERT_EQ(label.text, c.shown);
    const float end = Left(value) + EstimatedMeasure().Width(label.text, label.fontSize, label.bold);
    EXPECT_GT(Left(caption), end) << "no overlap";
    EXPECT_LT(Left(caption), end + 30) << "no gap that reads as a hole";
    EXPECT_FLOAT_EQ(Right(caption), right);
  }
}

}  // namespace
}  // namespace plk
