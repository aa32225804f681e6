/*
 * Plays a spot through the HouseAds network in simulated time: a click on the revenue offer starts
 * a one-second load, then a five-second spot runs and stays until it is closed. Some tests check
 * the spot itself, with its texts, its countdown and a reward that comes only at the end. Others
 * check the game beneath it, where music, heat meter, flying icon, deal countdown, taps and keys
 * must be held back. The final test takes pictures of the drawn animation and measures how often
 * it flashes.
 */
#include "ads/SpotPlayer.h"

#include <gtest/gtest.h>

#include "ads/AdMobManager.h"
#include "ads/AdMobManagerExtension.h"
#include "audio/Soundtrack.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/BonusHandler.h"
#include "income/FlyingBonus.h"
#include "income/RevenueHandler.h"
#include "income/eCPM.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Button.h"
#include "platform/core/FlashMeter.h"
#include "platform/core/Text.h"
#include "shop/DealsContainer.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScreenPicture.h"

namespace plk {
namespace {

constexpr double kLoad = 1;
constexpr double kSpot = 5;

// Our own spots, end to end: the revenue window's offer loads a spot, which plays full screen.
class SpotTest : public GameFixture {
 protected:
  void SetUp() override {
    // Spots without clips: the drawn animation, so no decoding slows the tests.
    house.loadSeconds = kLoad;
    house.SetSpots(
        {{"", {"Headline", "Nagłówek"}, {"Act", "Działaj"}, {"Sponsor", "Sponsor"}, "logo_bubblo", kSpot}});
    // Has to be set before the base fixture builds the scene, as do the spots and the load time
    // above.
    settings.services.ads = &house;
    GameFixture::SetUp();
    player = scene->FindObjectOfType<SpotPlayer>();
    flows = scene->ComponentWithTag<AdMobManagerExtension>(tags::kAdManagerExtension);
    ASSERT_NE(player, nullptr);
  }
  // Opens the revenue window with 5 to take and presses its advertisement button.
  void OfferRevenue() {
    Revenue().UpdateUI(5);
    Seconds(0.5);
    flows->moreRevenueBtn->Click();
  }
  bool RevenueOpen() { return Revenue().GetComponent<Animator>()->GetBool("isOpened"); }
  void CloseSpot() {
    Click("AdClose");
    Frames(1);
  }

  HouseAds house;
  SpotPlayer* player = nullptr;
  AdMobManagerExtension* flows = nullptr;
};

TEST_F(SpotTest, PlaysAfterTheLoadCountsDownAndRewardsAtTheEnd) {
  Save().money = 0;
  OfferRevenue();
  EXPECT_FALSE(player->IsPlaying());
  Seconds(kLoad + 0.1);
  ASSERT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->headline_text->text, "Headline");
  // The countdown rounds up: with about 4.9 s left it reads 5s, and below with about 0.1 s left it
  // still reads 1s.
  EXPECT_EQ(player->countdown_text->text, content->TextPair("ad_reward_in")[0] + "5s");
  Seconds(kSpot - 0.2);
  EXPECT_FLOAT_EQ(Save().money, 0) << "not before the end";
  EXPECT_EQ(player->countdown_text->text, content->TextPair("ad_reward_in")[0] + "1s");
  Seconds(0.4);
  // Four times the 5 on offer, paid when the spot has run its length and not when it is closed.
  EXPECT_FLOAT_EQ(Save().money, 20);
  EXPECT_TRUE(player->IsPlaying()) << "the spot waits to be closed";
  EXPECT_EQ(player->countdown_text->text, content->TextPair("ad_reward_earned")[0]);
  EXPECT_FALSE(flows->moreRevenueBtn->interactable);
  CloseSpot();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(flows->moreRevenueBtn->interactable);
  EXPECT_FLOAT_EQ(Save().money, 20) << "closing pays nothing more";
}

TEST_F(SpotTest, ClosingEarlyGivesNothingAndLeavesTheOfferOpen) {
  prefs.SetInt("language", 1);
  Save().money = 0;
  OfferRevenue();
  Seconds(kLoad + 2);
  ASSERT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->headline_text->text, "Nagłówek");
  CloseSpot();
  // Waits out a whole spot length, so a closed spot that went on running unseen and paid at its
  // end would be caught.
  Seconds(kSpot);
  EXPECT_FLOAT_EQ(Save().money, 0);
  EXPECT_TRUE(RevenueOpen());
  EXPECT_TRUE(flows->moreRevenueBtn->interactable);
}

TEST_F(SpotTest, WhatWouldBeUnfairToMissWaitsWhileASpotPlays) {
  Soundtrack& music = *scene->ComponentWithTag<Soundtrack>(tags::kAudioManager);
  Frames(2);  // a track is on
  ASSERT_FALSE(music.a->clip.empty());
  float volume = music.a->volume;
  OfferRevenue();
  Seconds(kLoad + 0.1);
  ASSERT_TRUE(player->IsPlaying());

  // A heat meter in its drain, an icon in flight and the next deal offer's countdown.
  Meter().clicks = 10;
  Meter().timer = 0.1f;
  Meter().isCounting = true;
  BonusHandler& bonus = *scene->FindObjectOfType<BonusHandler>();
  bonus.SpawnBonus();
  // The icon just spawned is the last child of the bonus object.
  FlyingBonus& icon = *bonus.Object().Children().back()->GetComponent<FlyingBonus>();
  Frames(1);
  // Held by value, so it keeps the starting position while the icon's own changes.
  Vec3 at = icon.Object().transform.localPosition;
  DealsContainer& deals = *scene->FindObjectOfType<DealsContainer>();
  float offerIn = deals.timeInSec;
  float views = Panel().v->Views;
  EXPECT_FLOAT_EQ(music.a->volume, volume * 0.25f) << "a quarter of its volume";

  Seconds(2);
  TapVideo(3);
  EXPECT_FLOAT_EQ(Meter().clicks, 10) << "the meter holds";
  EXPECT_EQ(icon.Object().transform.localPosition.x, at.x) << "the icon waits";
  // The container still updates each frame, but CheckTime takes nothing off while it finds an
  // object with the spot's tag.
  EXPECT_FLOAT_EQ(deals.timeInSec, offerIn) << "no offer comes meanwhile";
  // The per-second power may go on adding views, so up to four times its value is allowed. The tap
  // power is left out, because none of the three taps may count.
  EXPECT_LE(Panel().v->Views - views, 3 * Save().clickPowerPerSec + Save().clickPowerPerSec)
      << "taps do not reach the video under the spot";

  CloseSpot();
  EXPECT_FLOAT_EQ(music.a->volume, volume);
  Seconds(1);
  EXPECT_LT(Meter().clicks, 10) << "the drain goes on after the spot";
  EXPECT_GT(icon.Object().transform.localPosition.x, at.x);
  // This holds only while the countdown has not run out, since at 0 CheckTime draws a new one of
  // at least 120.
  EXPECT_LT(deals.timeInSec, offerIn);
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

TEST_F(SpotTest, KeysReachNothingUnderASpotAndEscapeClosesItEarly) {
  Save().money = 0;
  OfferRevenue();
  Seconds(kLoad + 0.1);
  ASSERT_TRUE(player->IsPlaying());
  for (const char* key : {"Space", "2", "Down"}) {
    scene->Key(key);
    // Gives each key a frame to take effect, so that one reaching the window below would show in
    // the checks that follow.
    Frames(1);
  }
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(RevenueOpen());
  EXPECT_FLOAT_EQ(Save().money, 0);
  scene->Key("Escape");
  Frames(2);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(RevenueOpen()) << "Escape closed the spot, not the window under it";
  // The reward would have made this 20 and the plain amount 5, so 0 rules out both.
  EXPECT_FLOAT_EQ(Save().money, 0) << "closed early: no reward, and no plain amount taken";
  EXPECT_TRUE(flows->moreRevenueBtn->interactable);
}

// The drawn animation of a spot without a clip, as the screen shows it from start to reward, flashes no
// more than three times in any second.
TEST_F(SpotTest, TheDrawnAnimationDoesNotFlash) {
  ScreenPicture screen;
  std::string error;
  ASSERT_TRUE(screen.Open(scene->screen.width, scene->screen.height, error)) << error;
  OfferRevenue();
  Seconds(kLoad + 0.1);
  ASSERT_TRUE(player->IsPlaying());
  FlashMeter meter(8);
  constexpr double kStep = 1.0 / 30;
  for (double t = 0; t < kSpot; t += kStep) {
    // The picture is taken before the frame advances, so the first one shows the spot as it stands
    // at time 0 of the measurement.
    meter.Add(screen.Take(*scene), t);
    Frames(1, kStep);
  }
  // Five seconds at 30 steps a second give about 150 pictures. Without this check, a run that
  // measured hardly any of them would pass for want of flashes.
  EXPECT_GT(meter.Frames(), 100);
  EXPECT_LE(meter.MostFlashesInASecond(), 3) << "around " << meter.WorstSecond() << " s";
}

}  // namespace
}  // namespace plk
