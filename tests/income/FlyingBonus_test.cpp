/*
 * Follows a bonus icon from its spawn through its flight to its end, whether it is tapped or
 * arrives. Some tests put the icon at a chosen place and step one frame to check the movement
 * rule; others let it fly, or tap it through the scene's hit testing. A tapped icon hands its sum
 * to the BonusHandler window, whose take button adds it to the money.
 */
#include "income/FlyingBonus.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/SaveScript.h"
#include "income/BonusHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/DrawList.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class FlyingBonusTest : public GameFixture {
 protected:
  BonusHandler& Handler() { return *scene->FindObjectOfType<BonusHandler>(); }
  bool WindowOpen() { return scene->FindWithTag("bonus_UI")->GetComponent<Animator>()->GetBool("isOpened"); }
  // A new icon, started (its sum fixed) but not yet moved.
  FlyingBonus& Spawn() {
    Handler().SpawnBonus();
    FlyingBonus& icon = *Handler().Object().Children().back()->GetComponent<FlyingBonus>();
    Frames(1);
    return icon;
  }
  // Only compares addresses with the children still there and never reads the icon, so it can be
  // asked after the icon has been destroyed.
  bool Alive(const FlyingBonus& icon) {
    for (const auto& child : Handler().Object().Children())
      if (child->GetComponent<FlyingBonus>() == &icon) return true;
    return false;
  }
  void TapOn(const FlyingBonus& icon) {
    // Goes through the scene's own tap handling at the icon's middle, unlike icon.Click(), so
    // anything lying over the icon takes the tap.
    scene->Tap(ScreenRectOf(*scene, icon.Object()).Center());
    Frames(1);
  }
  // The local position is in the same coordinates as the icon's destination, so the two can be
  // compared directly.
  Vec2 At(const FlyingBonus& icon) {
    Vec3 p = icon.Object().transform.localPosition;
    return {p.x, p.y};
  }
};

TEST_F(FlyingBonusTest, SumIsFixedWhenTheIconSetsOff) {
  Save().clickPower = 10;
  Save().clickPowerPerSec = 5;
  Save().eCPM = 0.5f;
  FlyingBonus& icon = Spawn();
  // These changes would make the sum 1005 × 3 = 3015. The icon must still offer the 8 it got from
  // 15 × 0.5 = 7.5.
  Save().clickPower = 1000;
  Save().eCPM = 3;
  Seconds(0.5);
  EXPECT_EQ(icon.bonus, 8);
  icon.Click();
  EXPECT_EQ(Handler().earn_text->text, "$8.00");
}

TEST_F(FlyingBonusTest, FlightMovesStraightByAtMostSpeedTimesFrameAndNeverPast) {
  struct Case {
    const char* name;
    Vec3 from;
    Vec2 to;
    double dt;
    Vec2 want;  // place after the frame
    bool goneAfterIt;
  };
  const float s = 280;
  // The first line runs 2000 across and 1500 up, 2500 long, so its direction is (0.8, 0.6) and one
  // second at 280 leads to (-776, -632). In the second row only 10 are left, so the step is cut
  // short. At exactly 5 away a frame of 0.01 s still moves 2.8; at 4 away the icon goes.
  const Case cases[] = {
      {"one step along the line",
       {-1000, -800, 7},
       {1000, 700},
       1,
       {-1000 + 0.8f * s, -800 + 0.6f * s},
       false},
      {"the last step stops on the destination", {990, 100, 0}, {1000, 100}, 1, {1000, 100}, false},
      {"exactly 5 away still flies", {1000, -5, 0}, {1000, 0}, 0.01, {1000, -5 + 0.01f * s}, false},
      {"closer than 5 is gone without moving", {996, 0, 0}, {1000, 0}, 1, {996, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlyingBonus& icon = Spawn();
    icon.speed = s;
    // Place, speed and destination are overwritten after the spawn frame, so only the next frame's
    // movement is measured.
    icon.Object().transform.localPosition = c.from;
    icon.destination = c.to;
    Frames(1, c.dt);
    if (c.goneAfterIt) {
      EXPECT_FALSE(Alive(icon));
      // The icon no longer exists here, so nothing below may read it.
      continue;
    }
    ASSERT_TRUE(Alive(icon));
    EXPECT_NEAR(At(icon).x, c.want.x, 1e-3);
    EXPECT_NEAR(At(icon).y, c.want.y, 1e-3);
    // The first row starts at z = 7, which shows that a moving frame sets the depth back to 0.
    EXPECT_EQ(icon.Object().transform.localPosition.z, 0);
    if (At(icon) == c.to) {
      Frames(1);
      EXPECT_FALSE(Alive(icon)) << "gone once it has arrived";
    } else {
      // An icon still on its way is removed by hand, so it is not left flying during the next row.
      scene->Destroy(icon.Object());
      Frames(1);
    }
  }
}

TEST_F(FlyingBonusTest, AnUntappedIconCrossesWithoutOvershootingAndGoes) {
  FlyingBonus& icon = Spawn();
  const Vec2 end = icon.destination;
  const float step = icon.speed * static_cast<float>(kFrame);
  float left = Distance(At(icon), end);
  // The division drops the last, shorter step; the 2 added covers that step and the frame that
  // removes the icon.
  const int kLimit = static_cast<int>(left / step) + 2;
  int frames = 0;
  Vec2 last = At(icon);
  while (Alive(icon) && frames <= kLimit) {
    // Copied before the frame runs, as the icon may be gone after it.
    last = At(icon);
    EXPECT_LE(last.x, end.x);
    float now = Distance(last, end);
    EXPECT_LE(now, left);
    left = now;
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(Alive(icon)) << "still flying after " << frames << " frames";
  EXPECT_LT(Distance(last, end), 5 + step);
  EXPECT_FALSE(WindowOpen());
}

TEST_F(FlyingBonusTest, EndsLieJustOffTheSidesAndHeightsInsideThePlayfield) {
  FlyingBonus& icon = Spawn();
  RectF status = ScreenRectOf(*scene, *scene->Root().Find("Canvas/Hud/TopPanel/Status"));
  RectF salary = ScreenRectOf(*scene, *scene->Root().Find("Canvas/Game/Home/Salary"));
  struct Case {
    const char* name;
    Vec3 at;
  };
  const Case cases[] = {{"start, top", {-1000, 799, 0}},
                        {"start, bottom", {-1000, -800, 0}},
                        {"end, top", {1000, 799, 0}},
                        {"end, bottom", {1000, -800, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No frame runs after this, so the icon is measured exactly where it is put.
    icon.Object().transform.localPosition = c.at;
    RectF r = ScreenRectOf(*scene, icon.Object());
    if (c.at.x < 0) {
      EXPECT_LE(r.x + r.w, 0) << "starts out of sight";
      EXPECT_GT(r.x + r.w, -200) << "and comes into sight soon";
    } else {
      EXPECT_GE(r.x, scene->screen.width);
      EXPECT_LT(r.x, scene->screen.width + 200);
    }
    EXPECT_GE(r.y, status.y + status.h) << "below the top bar";
    EXPECT_LE(r.y + r.h, salary.y) << "above the salary line";
    EXPECT_GE(r.w, 140) << "a finger-sized target";
  }
  icon.Object().transform.localPosition = {0, 0, 0};
  GameObject* hit = scene->HitTest(ScreenRectOf(*scene, icon.Object()).Center());
  ASSERT_NE(hit, nullptr);
  // The hit may land on a child of the icon, which counts as the icon too.
  EXPECT_TRUE(hit == &icon.Object() || hit->Parent() == &icon.Object())
      << "over the feed, took " << hit->Path();
}

TEST_F(FlyingBonusTest, TwoIconsAreBothTappableAndTheLaterTapIsOffered) {
  Save().clickPower = 10;
  Save().clickPowerPerSec = 5;
  Save().eCPM = 0.5f;
  FlyingBonus& first = Spawn();
  // The icons are set far apart so that a tap at the middle of one cannot reach the other.
  first.Object().transform.localPosition = {-300, 300, 0};
  Save().clickPower = 20;  // 25 × 0.5 = 12.5, to the even 12
  FlyingBonus& second = Spawn();
  second.Object().transform.localPosition = {300, -300, 0};
  Save().money = 0;

  TapOn(first);
  EXPECT_TRUE(WindowOpen());
  EXPECT_FALSE(Alive(first));
  EXPECT_EQ(Handler().earn_text->text, "$8.00");
  Seconds(0.5);
  // The tap lands on the window instead, so the second icon lives on and the offer stays at 8.
  TapOn(second);
  EXPECT_TRUE(Alive(second)) << "the open window covers the icons";
  EXPECT_EQ(Handler().earn_text->text, "$8.00");
  Click("BonusTake");
  EXPECT_FLOAT_EQ(Save().money, 8);
  Seconds(0.5);

  // With the window closed the same icon takes the tap and brings its own sum: 12, and 12 × 5 = 60
  // on the advertisement line.
  TapOn(second);
  EXPECT_TRUE(WindowOpen());
  EXPECT_FALSE(Alive(second));
  EXPECT_EQ(Handler().earn_text->text, "$12.00");
  EXPECT_EQ(Handler().earn_ad_text->text, "$60.00");
}

TEST_F(FlyingBonusTest, ARealTapOnTheScheduledIconOpensTheWindowAndTakePays) {
  Save().clickPower = 10;
  Save().clickPowerPerSec = 5;
  Save().eCPM = 0.5f;
  Save().money = 0;
  double wait = scene->TimeUntilInvoke("SpawnBonus");
  // Keeps the jump to one second before the spawn positive.
  ASSERT_GT(wait, 1);
  Frames(1, wait - 1);
  EXPECT_EQ(log.Count("spawned bonus"), 0);
  Seconds(1);
  ASSERT_EQ(log.Count("spawned bonus"), 1);
  Seconds(2);  // into the screen
  FlyingBonus* icon = Handler().Object().Children().front()->GetComponent<FlyingBonus>();
  // The icon starts beyond the left side, so it has to have flown wholly past that edge before it
  // is clicked.
  EXPECT_GT(ScreenRectOf(*scene, icon->Object()).x, 0);
  Click("BonusIcon");
  EXPECT_TRUE(WindowOpen());
  EXPECT_FALSE(Alive(*icon));
  Seconds(0.5);
  Click("BonusTake");
  EXPECT_FLOAT_EQ(Save().money, 8);
  EXPECT_FALSE(WindowOpen());
}

}  // namespace
}  // namespace plk
