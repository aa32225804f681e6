/*
 * Checks the short-lived objects: the "+N views" texts that taps leave under the object tagged
 * "Particles", and DestroyAfterTime, which removes its object after a countdown. The tests tap the
 * video or the screen, step frames and read the children's text, place, offset and alpha.
 */
#include "income/FloatingText.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "income/DestroyAfterTime.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class TransientTest : public GameFixture {};

TEST_F(TransientTest, FloatingTextShowsTheTapPowerAtItsStartAndGoesAfterItsLife) {
  Save().clickPower = 12345;
  TapVideo();
  GameObject* particles = scene->FindWithTag("Particles");
  ASSERT_EQ(particles->Children().size(), 1u);
  GameObject& text = *particles->Children()[0];
  EXPECT_EQ(text.GetComponent<Text>()->text, "+12.3K views");
  // Changed after the text has started, so a text that followed the save would now read
  // differently.
  Save().clickPower = 1;
  Frames(1);
  EXPECT_EQ(text.GetComponent<Text>()->text, "+12.3K views") << "fixed when it starts";
  // The two waits bracket the life: still there after 0.95 s, gone 0.1 s later.
  Seconds(0.95);
  EXPECT_EQ(particles->Children().size(), 1u);
  Seconds(0.1);
  EXPECT_EQ(particles->Children().size(), 0u);
}

TEST_F(TransientTest, FloatingTextScattersAroundTheFinger) {
  for (int i = 0; i < 20; ++i) {
    scene->Tap({300, 1000});
    Frames(1);
  }
  for (const auto& child : scene->FindWithTag("Particles")->Children()) {
    // World positions count from the middle of the screen with y upwards, so the tap at (300,
    // 1000) lies at (-240, -40). Each text may be up to 40 away from it on either axis; the extra
    // 0.001 absorbs float rounding.
    Vec3 at = child->WorldPosition();
    EXPECT_LE(std::abs(at.x - (300 - 540)), 40.001f);
    EXPECT_LE(std::abs(at.y - (960 - 1000)), 40.001f);
    EXPECT_EQ(child->transform.localPosition.z, 0);
  }
}

TEST_F(TransientTest, ABurstOfTapsFansOutAndShowsABoundedNumber) {
  for (int i = 0; i < 30; ++i) {
    scene->Tap({300, 1000});
    Frames(1);
  }
  Frames(20);  // well into their rise
  int shown = 0;
  float leftmost = 1e9f;
  float rightmost = -1e9f;
  for (const auto& child : scene->FindWithTag("Particles")->Children()) {
    // Texts over the limit stay as children but are inactive: 30 taps leave 12 showing.
    if (!child->ActiveSelf()) continue;
    ++shown;
    leftmost = std::min(leftmost, child->visual.animOffset.x);
    rightmost = std::max(rightmost, child->visual.animOffset.x);
    EXPECT_GT(child->visual.animOffset.y, 0) << "each rises";
  }
  EXPECT_EQ(shown, 12);
  EXPECT_GT(rightmost - leftmost, 20) << "they drift apart sideways";
}

TEST_F(TransientTest, DestroyAfterTimeTestsBeforeItCounts) {
  struct Case {
    float time;
    int framesAlive;  // frames after the one it starts in
  };
  // With a time of 0 the object outlives its first frame, because the test comes before the
  // subtraction; the next frame finds the time used up. That makes one frame after the start.
  const Case cases[] = {{0, 1}, {0.04f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    GameObject& o = scene->CreateObject("Effect");
    o.AddComponent<DestroyAfterTime>().timeToDestroy = c.time;
    Frames(1);  // starts and counts down once
    int alive = 0;
    // The limit of 100 ends the loop should the object never go.
    while (scene->Root().Find("Effect") && alive < 100) {
      Frames(1);
      ++alive;
    }
    EXPECT_EQ(alive, c.framesAlive);
  }
}

TEST_F(TransientTest, WithReducedMotionFloatingTextStaysWhereItAppearsAndFades) {
  // Set before the tap, so the text lives its whole life under reduced motion.
  scene->reducedMotion = true;
  TapVideo();
  GameObject& text = *scene->FindWithTag("Particles")->Children()[0];
  // Late enough for the fade to show, early enough for the text to be still there.
  Seconds(0.7);
  EXPECT_EQ(text.visual.animOffset.x, 0);
  EXPECT_EQ(text.visual.animOffset.y, 0);
  EXPECT_LT(text.visual.alpha, 1) << "it still fades";
  EXPECT_GT(text.visual.alpha, 0);
  EXPECT_NE(text.GetComponent<Text>()->text, "") << "and still says what the tap gave";
}

}  // namespace
}  // namespace plk
