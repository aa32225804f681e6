#include <gtest/gtest.h>

#include "platform/core/Text.h"
#include "platform/core/TextMeasure.h"
#include "shop/Upgrade.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class UpgradesPageLayout : public GameFixture {};

float Left(const GameObject& o) {
  return o.transform.localPosition.x - o.transform.sizeDelta.x * o.transform.pivot.x;
}

// "Poziom" is longer than "Level", and on tall screens the row's small texts grow: the level number must
// still follow the caption's drawn end, neither over it nor far from it.
TEST_F(UpgradesPageLayout, EveryRowsLevelNumberFollowsItsCaption) {
  for (int height : {1920, 2340}) {
    for (int language : {0, 1}) {
      SCOPED_TRACE(std::to_string(height) + (language ? " Polish" : " English"));
      prefs.SetInt("language", language);
      settings.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
      Reload();
      Click("Canvas/Hud/BottomPanel/BottomBar/Upgrades");
      Frames(2);
      const std::vector<Upgrade*> rows = scene->FindObjectsOfType<Upgrade>();
      ASSERT_FALSE(rows.empty());
      for (const Upgrade* row : rows) {
        const Text& number = *row->upgradeLevelText;
        const GameObject* captionObject = number.Object().Parent()->Find("LevelCaption");
        ASSERT_NE(captionObject, nullptr);
        const Text& caption = *captionObject->GetComponent<Text>();
        ASSERT_EQ(caption.text, language ? "Poziom" : "Level");
        const float end =
            Left(*captionObject) + EstimatedMeasure().Width(caption.text, caption.fontSize, caption.bold);
        EXPECT_GT(Left(number.Object()), end) << "no overlap";
        EXPECT_LT(Left(number.Object()), end + 30) << "no gap that reads as a hole";
      }
    }
  }
}

}  // namespace
}  // namespace plk
