/*
 * Checks the schedule of the flying bonus icons, the sum each one offers and the window that pays
 * it out. The spawn test drives the scene clock by hand from one pending SpawnBonus call to the
 * next and reads the icon's ends. The others set the powers in the save, or hand UpdateUI a sum
 * directly, then read the window's texts, its isOpened flag and the money.
 */
#include "income/BonusHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "income/FlyingBonus.h"
#include "platform/core/Animator.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Text.h"
#include "scene/SceneFactory.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class BonusHandlerTest : public GameFixture {
 protected:
  // Looked up on each call, not kept, because the spawn test replaces the whole scene for every
  // seed.
  BonusHandler& Handler() { return *scene->FindObjectOfType<BonusHandler>(); }
  Animator& Window() { return *scene->FindWithTag("bonus_UI")->GetComponent<Animator>(); }
  // A new icon, started (its sum fixed) but not yet moved.
  FlyingBonus& Spawn() {
    // Children are in order of creation, so the icon just made is the last one. The reference
    // holds only while the icon lives.
    Handler().SpawnBonus();
    FlyingBonus& icon = *Handler().Object().Children().back()->GetComponent<FlyingBonus>();
    Frames(1);
    return icon;
  }
  // Counts log lines, so the log must be cleared whenever the count is to start again from zero.
  int Spawned() const { return log.Count("spawned bonus"); }
};

TEST_F(BonusHandlerTest, FirstIconAndEveryGapWithin50To299WholeSeconds) {
  // Enough draws that both ends of the delay range come up.
  const int kSpawnsPerSeed = 400;
  double shortest = 1e9, longest = 0;
  int lowest = 0, highest = 0, sameHeights = 0;
  for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(seed);
    // The old scene goes before the settings change and the new one is built. Clearing the log
    // makes Spawned() start at 0 for this seed.
    scene.reset();
    log.Clear();
    settings.seed = seed;
    scene = MakeGameScene(settings, log, prefs);
    Frames(1);
    double last = scene->Time();  // the scene has started
    for (int i = 0; i < kSpawnsPerSeed; ++i) {
      double wait = scene->TimeUntilInvoke("SpawnBonus");
      // Keeps the step of wait - 0.05 below positive.
      ASSERT_GT(wait, 0.1);
      // Large steps: the earlier icon reaches its end in one frame and goes in the next.
      Frames(1, wait - 0.05);
      // With 0.05 s still to go nothing may have appeared; the next short frame has to bring
      // exactly one icon.
      ASSERT_EQ(Spawned(), i) << "spawned before its time";
      Frames(1, 0.05);
      ASSERT_EQ(Spawned(), i + 1);
      double gap = scene->Time() - last;
      last = scene->Time();
      EXPECT_GE(gap, 50 - 1e-6);
      EXPECT_LE(gap, 299 + 1e-6);
      // The gap is a difference of summed frame times, so it is compared with a small tolerance.
      EXPECT_NEAR(gap, std::round(gap), 1e-6) << "whole seconds";
      shortest = std::min(shortest, gap);
      longest = std::max(longest, gap);

      const auto& icons = Handler().Object().Children();
      ASSERT_EQ(icons.size(), 1u) << "the earlier icon has arrived and gone";
      const GameObject& icon = *icons[0];
      Vec3 from = icon.transform.localPosition;
      Vec2 to = icon.GetComponent<FlyingBonus>()->destination;
      EXPECT_EQ(from.x, -1000);
      EXPECT_EQ(to.x, 1000);
      for (float y : {from.y, to.y}) {
        EXPECT_GE(y, -800);
        EXPECT_LE(y, 799);
        EXPECT_EQ(y, std::round(y));
        lowest = std::min(lowest, static_cast<int>(y));
        highest = std::max(highest, static_cast<int>(y));
      }
      // Each height is one of 1600 whole values, so two independent even draws agree about once in
      // 1600 spawns, or one or two times in the 2000 made here. One draw used for both would agree
      // every time.
      if (from.y == to.y) ++sameHeights;
    }
  }
  // The whole range is drawn, and the two heights independently.
  EXPECT_EQ(shortest, 50);
  EXPECT_EQ(longest, 299);
  EXPECT_LE(lowest, -780);
  EXPECT_GE(highest, 780);
  EXPECT_LT(sameHeights, 5);
}

TEST_F(BonusHandlerTest, OfferIsPowerTimesRateRoundedHalfToEvenAndAtLeastADollar) {
  struct Case {
    const char* name;
    float clickPower, perSec, rate;
    float bonus;
    const char* plain;
    const char* fiveTimes;
  };
  // The sum is (clickPower + perSec) × rate: 15 × 0.5 = 7.5 gives 8, and 1 × 0.5 = 0.5 gives 0,
  // lifted to 1. In the last row the fivefold text follows the rounded figure, 1.23M × 5 = 6.15M,
  // where 6172835 itself would read 6.17M.
  const Case cases[] = {
      {"the starting powers round to nothing: a dollar", 1, 0, 0.5f, 1, "$1.00", "$5.00"},
      {"one and a half rounds to two", 3, 0, 0.5f, 2, "$2.00", "$10.00"},
      {"half rounds up to even", 10, 5, 0.5f, 8, "$8.00", "$40.00"},
      {"millions in the notation", 1234567, 0, 1, 1234567, "$1.23M", "$6.15M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The powers must be in place before Spawn(), whose frame fixes the sum.
    Save().clickPower = c.clickPower;
    Save().clickPowerPerSec = c.perSec;
    Save().eCPM = c.rate;
    FlyingBonus& icon = Spawn();
    EXPECT_EQ(icon.bonus, c.bonus);
    icon.Click();
    Frames(1);
    EXPECT_TRUE(Window().GetBool("isOpened"));
    EXPECT_EQ(Handler().newBonus, c.bonus);
    EXPECT_EQ(Handler().earn_text->text, c.plain);
    EXPECT_EQ(Handler().earn_ad_text->text, c.fiveTimes);
    Handler().CloseUI();
  }
}

TEST_F(BonusHandlerTest, TakingPaysOnceOrFiveTimesAndCloses) {
  struct Case {
    const char* name;
    // A pointer to the method lets both ways of taking run through the same checks.
    void (BonusHandler::*take)();
    float paid;
  };
  const Case cases[] = {{"without the advertisement", &BonusHandler::WithoutAD, 8},
                        {"after the advertisement", &BonusHandler::AfterAD, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save().money = 100;
    // Sets the offer without an icon, so the payment is tested apart from the flight; the window
    // is then opened by hand.
    Handler().UpdateUI(8);
    Window().SetBool("isOpened", true);
    Frames(1);
    (Handler().*c.take)();
    EXPECT_FLOAT_EQ(Save().money, 100 + c.paid);
    EXPECT_FALSE(Window().GetBool("isOpened"));
    EXPECT_EQ(Handler().newBonus, 8) << "kept after closing";
    EXPECT_TRUE(scene->FindWithTag("ParticleSystem")->GetComponent<ParticleSystem>()->IsPlaying());
    Seconds(1.5);
  }
}

TEST_F(BonusHandlerTest, CaptionsFollowTheLanguage) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    // The language is stored first, since the captions are checked right after UpdateUI writes
    // them.
    prefs.SetInt("language", language);
    Handler().UpdateUI(3);
    EXPECT_EQ(Handler().get_text->text, content->TextPair("bonus_take")[language]);
    EXPECT_EQ(Handler().button_upper_text->text, content->TextPair("bonus_with_ad")[language]);
  }
}

TEST_F(BonusHandlerTest, AdvertisementButtonWaitsAndTheTakeButtonPaysByTap) {
  Save().money = 0;
  Handler().UpdateUI(8);
  Window().SetBool("isOpened", true);
  Seconds(0.5);
  // This button neither pays nor closes: the money stays 0 and the window stays open for the take
  // button.
  Click("BonusWithAd");
  EXPECT_FLOAT_EQ(Save().money, 0);
  EXPECT_TRUE(Window().GetBool("isOpened"));
  Click("BonusTake");
  EXPECT_FLOAT_EQ(Save().money, 8);
  EXPECT_FALSE(Window().GetBool("isOpened"));
  Seconds(0.5);
  // Read just before the tap, so that income earned during the wait is not mistaken for the tap's.
  float views = Panel().v->Views;
  TapVideo();
  EXPECT_GT(Panel().v->Views, views) << "the closed window takes no taps";
}

}  // namespace
}  // namespace plk
