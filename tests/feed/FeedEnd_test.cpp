#include "feed/FeedEnd.h"

#include <gtest/gtest.h>

#include "feed/VideoSwipe.h"
#include "game/Tags.h"
#include "platform/core/DrawList.h"
#include "platform/core/Scene.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// A drag past either end of a one-video feed, held part way: the end's line shows in the part of its
// card that the top bar and the salary line leave clear, whatever the drag's length.
class FeedEndTest : public GameFixture {};

TEST_F(FeedEndTest, TheLineOfEitherEndStaysClearOfTheTopBarAndTheSalary) {
  Frames(2);
  auto* feed = scene->ComponentWithTag<VideoSwipe>(tags::kVideoSwipe);
  ASSERT_NE(feed, nullptr);
  struct Case {
    const char* name;
    float drag;  // screen pixels, down is positive
  };
  const Case cases[] = {
      {"newest end, a third revealed", 640},  {"newest end, half", 960},  {"newest end, most", 1400},
      {"oldest end, a third revealed", -640}, {"oldest end, half", -960}, {"oldest end, most", -1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* end = c.drag > 0 ? feed->topEnd : feed->bottomEnd;
    ASSERT_NE(end, nullptr);
    const Vec2 from{540, c.drag > 0 ? 300.f : 1600.f};
    scene->PointerDown(from);
    for (int i = 1; i <= 10; ++i) {
      scene->PointerMove({from.x, from.y + c.drag * static_cast<float>(i) / 10});
      Frames(1);
    }
    Frames(1);
    ASSERT_TRUE(end->ActiveInHierarchy());
    const FeedEnd& keep = *end->GetComponent<FeedEnd>();
    const RectF line = ScreenRectOf(*scene, *keep.line);
    EXPECT_GE(line.y, keep.topClear - 1) << "under the top bar";
    EXPECT_LE(line.y + line.h, scene->screen.height - keep.bottomClear + 1) << "under the salary line";
    scene->PointerUp({from.x, from.y + c.drag});
    Frames(60);
  }
}

}  // namespace
}  // namespace plk
