/*
 * Checks on an ordinary and a tall screen that the bottom bar does not cover the salary pill, by
 * comparing the rectangles in the scene's draw list.
 */
#include <gtest/gtest.h>

#include "platform/core/DrawList.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class HomePageLayout : public GameFixture {
 protected:
  // The screen rectangle an object is drawn in.
  RectF Drawn(const std::string& path) {
    GameObject* object = scene->Root().Find(path);
    for (const DrawItem& item : BuildDrawList(*scene))
      if (item.object == object) return item.rect;
    ADD_FAILURE() << path << " is not drawn";
    return {};
  }
};

TEST_F(HomePageLayout, TheBottomBarLeavesTheSalaryPillWholeOnBothScreens) {
  for (int height : {1920, 2340}) {
    SCOPED_TRACE(height);
    // Set before Reload, so that the scene is built again at this height.
    settings.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
    Reload();
    const RectF pill = Drawn("Canvas/Game/Home/Salary");
    const RectF bar = Drawn("Canvas/Hud/BottomPanel/BottomBar");
    EXPECT_LE(pill.y + pill.h, bar.y);
  }
}

}  // namespace
}  // namespace plk
