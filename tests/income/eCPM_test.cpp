/*
 * Checks the meter that moves the rate: clicks fill a bar, a full bar raises the rate by 0.1 and
 * the threshold with it, and idle time drains the bar again. An emptied bar steps both back down
 * until the floor of 0.5, where counting stops. Time passes only through the fixture's frames, so
 * the tests decide when a drain step falls due.
 */
#include "income/eCPM.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class ECpmTest : public GameFixture {
 protected:
  float Bar() { return Meter().progressBar->transform.localScale.x; }
};

TEST_F(ECpmTest, TwentiethQuickTapRaisesTheRate) {
  TapVideo(19);
  EXPECT_FLOAT_EQ(Save().eCPM, 0.5f);
  EXPECT_FLOAT_EQ(Bar(), 19.f / 20);
  TapVideo();
  EXPECT_FLOAT_EQ(Save().eCPM, 0.6f);
  // The twentieth tap is also the first click of the next bar, hence 1/25 and not 0.
  EXPECT_FLOAT_EQ(Bar(), 1.f / 25);
  EXPECT_EQ(Save().CPMText->text, "$0.6");
  EXPECT_TRUE(scene->FindWithTag("HomeParticles")->GetComponent<ParticleSystem>()->IsPlaying());
}

TEST_F(ECpmTest, ThresholdsGrowByAQuarterRoundedHalfToEven) {
  // Each value is the last times 1.25: 25 gives 31.25, so 31; 186 gives 232.5, which goes to the
  // even 232, not 233.
  const float want[] = {25, 31, 39, 49, 61, 76, 95, 119, 149, 186, 232, 290, 362, 452, 565};
  for (float w : want) {
    while (Meter().toNext != w) Meter().Click();
  }
  EXPECT_FLOAT_EQ(Meter().toNext, 565);
}

TEST_F(ECpmTest, HoldsThreeSecondsThenDrainsOneTapPerFifthOfASecond) {
  for (int i = 0; i < 10; ++i) Meter().Click();
  Frames(1);
  EXPECT_FLOAT_EQ(Meter().clicks, 10);
  Seconds(2.9);
  EXPECT_FLOAT_EQ(Meter().clicks, 10);
  Seconds(0.15);
  EXPECT_FLOAT_EQ(Meter().clicks, 9);
  EXPECT_FALSE(scene->FindWithTag("HomeParticles")->GetComponent<ParticleSystem>()->IsPlaying());
  Seconds(0.2);
  EXPECT_FLOAT_EQ(Meter().clicks, 8);
}

TEST_F(ECpmTest, AtMostOneDrainStepPerFrame) {
  for (int i = 0; i < 10; ++i) Meter().Click();
  // Five seconds cover the three-second hold and ten steps of 0.2, yet only one click goes.
  Frames(1, 5.0);  // one long frame
  EXPECT_FLOAT_EQ(Meter().clicks, 9);
  Frames(1, 5.0);
  EXPECT_FLOAT_EQ(Meter().clicks, 8);
}

TEST_F(ECpmTest, EmptyBarStepsTheRateDownAndRefills) {
  for (int i = 0; i < 20; ++i) Meter().Click();  // 0.6, bar 1/25
  // The single click left drains just after three seconds, which empties the bar and triggers the
  // step down.
  Seconds(3.1);
  EXPECT_FLOAT_EQ(Save().eCPM, 0.5f);
  EXPECT_FLOAT_EQ(Meter().toNext, 20);
  EXPECT_FLOAT_EQ(Meter().clicks, 20) << "refilled to the lower threshold";
  EXPECT_TRUE(Meter().isCounting);
  Seconds(20 * 0.2 + 0.5);
  EXPECT_FALSE(Meter().isCounting);
  EXPECT_FLOAT_EQ(Meter().toNext, 20);
  EXPECT_FLOAT_EQ(Meter().clicks, 0);
  EXPECT_FLOAT_EQ(Bar(), 0);
}

TEST_F(ECpmTest, DecayAfterManyStepsEndsAtTheFloorExactly) {
  // Adding and subtracting 0.1 in single precision does not come back to 0.5 by itself: after 15 steps
  // up it ends a hair below, after 36 a hair above, which once cost a further step down to 0.4.
  for (int steps : {1, 14, 15, 36, 37}) {
    SCOPED_TRACE(steps);
    SetUp();
    for (int step = 0; step < steps; ++step) {
      float before = Save().eCPM;
      while (Save().eCPM == before) Meter().Click();
    }
    while (Meter().isCounting) Frames(1, 0.25);
    // Compared exactly, because EXPECT_FLOAT_EQ tolerates four units in the last place and could
    // hide the drift.
    EXPECT_EQ(Save().eCPM, 0.5f);
    EXPECT_EQ(Meter().toNext, 20) << "as many thresholds down as up";
  }
}

}  // namespace
}  // namespace plk
