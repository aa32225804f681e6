/*
 * Checks shop offers from their texts and sign button to what signing does to the money, the
 * followers and the tap and withdrawal rewards. Tests let the container's timer make a real offer,
 * then overwrite its benefit and price so that the results are predictable. Most sign by calling
 * the offer directly, and the last one taps the button on screen. Signing takes the offer off the
 * waiting list and its row leaves the scene by the next frame, so a reference to a signed offer
 * must not be used after that.
 */
#include "shop/DealObject.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "income/RevenueHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "shop/DealsContainer.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class DealObjectTest : public GameFixture {
 protected:
  DealsContainer& Deals() { return *scene->FindWithTag("Deals")->GetComponent<DealsContainer>(); }
  // A fresh offer from the timer, then given the benefit a case needs.
  DealObject& Offer(Deal::Type type, float amount, float cost) {
    // A timer at zero makes the container add an offer in the next frame, at the end of its list.
    // Since this steps a frame, tests read their starting values after calling it. The row's texts
    // are not refreshed here.
    Deals().timeInSec = 0;
    Frames(1);
    DealObject& offer = *Deals().listOfDeals.back();
    offer.type = type;
    offer.deal = amount;
    offer.cost = cost;
    return offer;
  }
  // What one withdrawal of `views` unwithdrawn views pays, whether at once or through the revenue window.
  float Withdraw(float views) {
    Panel().v->ViewsUnWithdrawed = views;
    float before = Save().money;
    Save().WithdrawMoney(1);
    // If the revenue window opened, the payout is taken there without the ad, so the difference
    // below covers both ways of paying.
    if (Revenue().GetComponent<Animator>()->GetBool("isOpened")) Revenue().BackAndTakeWithoutAD();
    return Save().money - before;
  }
};

TEST_F(DealObjectTest, DescriptionsInBothLanguages) {
  struct Case {
    Deal::Type type;
    float amount;
    int language;
    const char* text;
  };
  using T = Deal::Type;
  // Whole amounts print without decimals, while 1.5 keeps its fraction. Languages other than 0 and
  // 1 give an empty text.
  const Case cases[] = {
      {T::FollowerEveryClick, 5, 0, "You earn 5 followers every click for 30 seconds"},
      {T::FollowerEveryClick, 5, 1, "Dostajesz 5 followersów co kliknięcie przez 30 sekund"},
      {T::WithdrawMultiplier, 2, 0, "Your next salary would be multiplied by 2"},
      {T::WithdrawMultiplier, 1.5f, 1, "Twoja wypłata zostanie pomnożona razy 1.5"},
      {T::AmountOfFollowers, 50, 0, "You will get +50 new followers"},
      {T::AmountOfFollowers, 50, 1, "Dostajesz 50 nowych followersów"},
      {T::AmountOfFollowers, 50, 2, ""},
      {T::FollowerEveryClick, 5, -1, ""},
  };
  DealObject& offer = Offer(T::AmountOfFollowers, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    offer.type = c.type;
    offer.deal = c.amount;
    EXPECT_EQ(offer.description(c.language), c.text);
  }
}

TEST_F(DealObjectTest, PolishOfferShowsPolishLabelsAndTheLogo) {
  prefs.SetInt("language", 1);
  DealObject& offer = Offer(Deal::Type::AmountOfFollowers, 50, 0);
  // The offer's type and amount were changed after it was made, so the labels have to be filled in
  // again before they are read.
  offer.SetDeal();
  EXPECT_EQ(offer.nameText->text, offer.name[1]);
  EXPECT_EQ(offer.descriptionText->text, "Dostajesz 50 nowych followersów");
  EXPECT_FALSE(offer.logo_s.empty());
  EXPECT_EQ(offer.logo->sprite, offer.logo_s);
  EXPECT_EQ(offer.mask->sprite, offer.logo_s);
}

TEST_F(DealObjectTest, SignButtonFollowsTheMoneyEveryFrame) {
  struct Case {
    float money;
    bool interactable;
  };
  // The exact price is enough, and 199.9 is not. Going from 200 back to 199.9 also proves that an
  // enabled button is disabled again.
  const Case cases[] = {{0, false}, {200, true}, {199.9f, false}, {1e6f, true}};
  DealObject& offer = Offer(Deal::Type::AmountOfFollowers, 20, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    Save().money = c.money;
    Frames(1);
    EXPECT_EQ(offer.b->interactable, c.interactable);
  }
}

TEST_F(DealObjectTest, SigningNeedsTheWholePrice) {
  struct Case {
    float money;
    bool signs;
    float left;
  };
  const Case cases[] = {{199, false, 199}, {200, true, 0}, {250.5f, true, 50.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    // The offer refused in the first case stays on the list, so each case makes its own and looks
    // for that one by address instead of expecting an empty list.
    DealObject& offer = Offer(Deal::Type::AmountOfFollowers, 20, 200);
    Save().money = c.money;
    float followers = Save().followers;
    offer.SignDeal();
    EXPECT_FLOAT_EQ(Save().money, c.left);
    EXPECT_FLOAT_EQ(Save().followers, followers + (c.signs ? 20 : 0));
    const auto& waiting = Deals().listOfDeals;
    EXPECT_EQ(std::find(waiting.begin(), waiting.end(), &offer) == waiting.end(), c.signs);
    // Taken before the frame that may destroy the row. Afterwards the pointer is only compared,
    // never followed.
    GameObject* row = &offer.Object();
    Frames(1);
    bool rowLeft = true;
    for (const auto& child : Deals().Content->Children()) rowLeft = rowLeft && child.get() != row;
    EXPECT_EQ(rowLeft, c.signs);
  }
}

TEST_F(DealObjectTest, FollowerGiftDoesNotMoveTheLevelBar) {
  DealObject& offer = Offer(Deal::Type::AmountOfFollowers, 120, 10);
  Save().money = 10;
  float followers = Save().followers;
  // The level bar has its own count, apart from the follower total, and a gift must raise only the
  // total: 120 there, 0 here.
  float current = Save().currentFollows;
  offer.SignDeal();
  EXPECT_FLOAT_EQ(Save().followers, followers + 120);
  EXPECT_FLOAT_EQ(Save().currentFollows, current);
}

TEST_F(DealObjectTest, FollowersEveryTapOnEveryPanelFor30Seconds) {
  // With the fixture's own video these make three panels.
  Save().CreateVideo(0, 0, 0, 0, 0, "second", 0);
  Save().CreateVideo(0, 0, 0, 0, 0, "third", 0);
  Frames(1);
  std::vector<VideoObject*> panels = scene->FindObjectsOfType<VideoObject>();
  ASSERT_EQ(panels.size(), 3u);
  Save().followersMax = 1e9f;  // no followers from the tap thresholds
  Save().money = 100;
  Offer(Deal::Type::FollowerEveryClick, 5, 100).SignDeal();
  auto tapEach = [&](const std::vector<VideoObject*>& on) {
    std::vector<float> gained;
    for (VideoObject* panel : on) {
      float before = Save().followers;
      panel->Click();
      gained.push_back(Save().followers - before);
    }
    return gained;
  };
  EXPECT_EQ(tapEach(panels), (std::vector<float>{5, 5, 5}));
  Save().CreateVideo(0, 0, 0, 0, 0, "later", 0);
  Frames(1);
  std::vector<VideoObject*> all = scene->FindObjectsOfType<VideoObject>();
  ASSERT_EQ(all.size(), 4u);
  // Signing reaches the panels that exist at that moment, so the fourth gains nothing. Taking the
  // last element relies on the newest panel being found last.
  EXPECT_EQ(tapEach({all.back()}), std::vector<float>{0}) << "a panel made later";
  // Probes both sides of the 30 seconds: just past 29 the taps still pay 5 each, and 1.5 seconds
  // later they pay nothing.
  Seconds(29);
  EXPECT_EQ(tapEach(panels), (std::vector<float>{5, 5, 5}));
  Seconds(1.5);
  EXPECT_EQ(tapEach(panels), (std::vector<float>{0, 0, 0}));
}

TEST_F(DealObjectTest, MultiplierDoublesExactlyOneWithdrawal) {
  Save().eCPM = 0.5f;
  // A leftover multiplier that tells replacing from multiplying: signing must give 2, not 6.
  Save().multiplier = 3;
  Save().money = 100;
  Offer(Deal::Type::WithdrawMultiplier, 2, 100).SignDeal();
  EXPECT_FLOAT_EQ(Save().multiplier, 2) << "replaced, not multiplied";
  // At an eCPM of 0.5, 4000 views are worth 4000 / 1000 * 0.5 = 2. The first withdrawal doubles
  // that to 4, and the later ones pay the plain 2.
  EXPECT_FLOAT_EQ(Withdraw(4000), 4);
  EXPECT_FLOAT_EQ(Withdraw(4000), 2);
  EXPECT_FLOAT_EQ(Withdraw(4000), 2);
}

TEST_F(DealObjectTest, TappingSignPaysAndBurstsAtTheFinger) {
  Click("Deals");
  DealObject& offer = Offer(Deal::Type::AmountOfFollowers, 50, 150);
  Save().money = 149;
  Frames(1);
  GameObject& particles = *scene->FindWithTag("Particles");
  Click("Sign");
  EXPECT_FLOAT_EQ(Save().money, 149) << "a too dear offer cannot be pressed";
  ASSERT_EQ(Deals().listOfDeals.size(), 1u);

  Save().money = 150;
  // The button takes its state from the money once a frame, so the tap needs a frame after the
  // money changes.
  Frames(1);
  // Measured before the tap, because signing removes the row and its button with it.
  Vec2 finger = ScreenRectOf(*scene, *offer.b->Object().Parent()->Find("Sign")).Center();
  float followers = Save().followers;
  Click("Sign");
  EXPECT_FLOAT_EQ(Save().money, 0);
  EXPECT_FLOAT_EQ(Save().followers, followers + 50);
  EXPECT_TRUE(Deals().listOfDeals.empty());
  GameObject* burst = particles.Find("DealBurst");
  ASSERT_NE(burst, nullptr);
  Vec3 at = burst->WorldPosition();
  // The finger is a screen point and the burst sits in the world, so the camera converts one
  // before they are compared, with half a unit of tolerance on each axis.
  Vec3 want = scene->camera.ScreenToWorldPoint({finger.x, finger.y, 0});
  EXPECT_NEAR(at.x, want.x, 0.5f);
  EXPECT_NEAR(at.y, want.y, 0.5f);
  Seconds(3);
  EXPECT_EQ(particles.Find("DealBurst"), nullptr) << "effect copies remove themselves";
}

}  // namespace
}  // namespace plk
