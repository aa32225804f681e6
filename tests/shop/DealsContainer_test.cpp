/*
 * Exercises the deals list inside the running game scene: how long it waits between offers, how
 * many rows it holds and what a deal costs. Tests make an offer due by zeroing the countdown
 * instead of waiting, then let a frame handle it. Price tests copy the scene's random generator
 * first, so they know the number the next SetDeal will draw.
 */
#include "shop/DealsContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/SaveScript.h"
#include "platform/core/DrawList.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "shop/DealObject.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class DealsContainerTest : public GameFixture {
 protected:
  DealsContainer& Deals() { return *scene->FindWithTag("Deals")->GetComponent<DealsContainer>(); }
  // Makes the next offer due and runs the frame that handles it.
  void OfferNow() {
    Deals().timeInSec = 0;
    Frames(1);
  }
  // Counts what the player would see under Content, apart from listOfDeals, so the tests can hold
  // the two against each other. Rows already destroyed but still among the children are left out.
  int RowsInTheList() {
    int rows = 0;
    for (const auto& child : Deals().Content->Children())
      if (!child->IsDestroyed() && child->ActiveSelf()) ++rows;
    return rows;
  }
  DealObject& Offer(std::size_t i) { return *Deals().listOfDeals.at(i); }
};

TEST_F(DealsContainerTest, FirstOfferWaitsAWholeFiveToNineSeconds) {
  std::set<float> drawn;
  for (int i = 0; i < 300; ++i) {
    // Each Start draws a new first wait. 300 draws make a missed value practically impossible, and
    // comparing whole sets also rules out fractions and values outside 5 to 9.
    Deals().Start();
    drawn.insert(Deals().timeInSec);
  }
  EXPECT_EQ(drawn, (std::set<float>{5, 6, 7, 8, 9}));
}

TEST_F(DealsContainerTest, LaterOffersWaitAWhole120To299Seconds) {
  float lowest = 1e9f, highest = 0;
  for (int i = 0; i < 3000; ++i) {
    Deals().timeInSec = 0;
    // Called directly, so no frame time comes off the new wait and it can be checked for whole
    // seconds. With 180 possible values, 3000 draws are enough to meet both ends.
    Deals().CheckTime();
    float t = Deals().timeInSec;
    ASSERT_EQ(t, std::floor(t)) << "whole seconds";
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
  }
  EXPECT_EQ(lowest, 120);
  EXPECT_EQ(highest, 299);
}

TEST_F(DealsContainerTest, CountdownShowsTheWordsAndWholeSeconds) {
  struct Case {
    int language;
    float timeInSec;
    const char* shown;
  };
  // Exact halves go to the even neighbour.
  const Case cases[] = {{0, 118.4f, "Next offer in 118s"}, {0, 118.5f, "Next offer in 118s"},
                        {0, 117.5f, "Next offer in 118s"}, {0, 119.5f, "Next offer in 120s"},
                        {0, 0.4f, "Next offer in 0s"},     {1, 118.f, "Następna oferta za 118s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    prefs.SetInt("language", c.language);
    Deals().timeInSec = c.timeInSec;
    Frames(1);
    // The label shows the time before this frame is taken off: 117.5 reads 118, while 117.5 less a
    // sixtieth would read 117.
    EXPECT_EQ(Deals().timer_text->text, c.shown);
    EXPECT_FLOAT_EQ(Deals().timeInSec, c.timeInSec - static_cast<float>(kFrame));
  }
  EXPECT_TRUE(Deals().listOfDeals.empty()) << "no offer came while counting";
}

TEST_F(DealsContainerTest, FirstOfferArrivesWithTheDotAndEndsTheEmptyState) {
  GameObject* empty = scene->Root().Find("Canvas/Game/InboxPage/DealsPage/Empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->ActiveSelf());
  EXPECT_EQ(Deals().Notification->Object().ActiveSelf(), false);
  // Ten seconds outlast the longest first wait of 9, and the next wait is at least 120, so exactly
  // one offer arrives. It comes after about 5 seconds at the earliest, which leaves some 115 or
  // more on the new countdown.
  Seconds(10);
  ASSERT_EQ(Deals().listOfDeals.size(), 1u);
  EXPECT_EQ(RowsInTheList(), 1);
  EXPECT_GE(Deals().timeInSec, 110) << "the next interval was drawn";
  EXPECT_TRUE(Deals().Notification->Object().ActiveSelf());
  EXPECT_FALSE(empty->ActiveSelf());
  const DealObject& offer = Offer(0);
  auto entry = std::find_if(content->deals.begin(), content->deals.end(),
                            [&](const Deal& d) { return d.name == offer.name; });
  ASSERT_NE(entry, content->deals.end()) << "copied from the catalogue";
  EXPECT_EQ(offer.type, entry->type);
  EXPECT_EQ(offer.deal, entry->deal);
  EXPECT_EQ(offer.logo_s, entry->logo);
  EXPECT_EQ(offer.nameText->text, entry->name[0]);
}

TEST_F(DealsContainerTest, NineDueOffersLeaveEightAndSigningMakesRoom) {
  for (int i = 0; i < 9; ++i) OfferNow();
  EXPECT_EQ(Deals().listOfDeals.size(), 8u);
  EXPECT_EQ(RowsInTheList(), 8);
  EXPECT_GE(Deals().timeInSec, 119) << "the timer goes on while the list is full";

  // Kept as a pointer because the row may be gone after signing; from then on its address is
  // compared and not followed.
  DealObject* signedOne = &Offer(3);
  Save().money = signedOne->cost;
  signedOne->SignDeal();
  Frames(1);
  EXPECT_EQ(Deals().listOfDeals.size(), 7u);
  EXPECT_EQ(std::count(Deals().listOfDeals.begin(), Deals().listOfDeals.end(), signedOne), 0);
  EXPECT_EQ(RowsInTheList(), 7);
  OfferNow();
  EXPECT_EQ(Deals().listOfDeals.size(), 8u);
  EXPECT_EQ(RowsInTheList(), 8);
}

TEST_F(DealsContainerTest, PriceFollowsThePowerAbove500) {
  struct Case {
    float clickPower;
    float perSecond;
    bool usesPower;
  };
  // The sum has to exceed 500, not just reach it: 400 + 100 stays on the base of 500, while 350 +
  // 250 prices from 600.
  const Case cases[] = {{1, 0, false},  {400, 100, false}, {500, 0, false},
                        {500, 1, true}, {350, 250, true},  {9000, 1000, true}};
  OfferNow();
  DealObject& offer = Offer(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clickPower << " + " << c.perSecond);
    Save().clickPower = c.clickPower;
    Save().clickPowerPerSec = c.perSecond;
    // A copy yields the same next number without advancing the scene's generator. It has to be
    // taken just before SetDeal, whose price draw must come first.
    Random draw = scene->random;
    float r = draw.Range(0.00015f, 0.00045f);
    float base = c.usesPower ? c.clickPower + c.perSecond : 500.f;
    offer.SetDeal();
    EXPECT_EQ(offer.cost, std::nearbyint(r * base * 1500.f)) << "rounded half to even";
    EXPECT_EQ(offer.costText->text, "$" + std::to_string(static_cast<int>(offer.cost)));
  }
}

TEST_F(DealsContainerTest, PriceOnAnExactHalfGoesToTheEvenNeighbour) {
  OfferNow();
  Random draw = scene->random;
  float r = draw.Range(0.00015f, 0.00045f);
  // A power above 500 whose price lands exactly on an even number and a half.
  float power = 501;
  while (std::fmod(r * power * 1500.f, 2.f) != 0.5f && power < 1e6f) power += 1;
  ASSERT_LT(power, 1e6f);
  Save().clickPower = power;
  Save().clickPowerPerSec = 0;
  Offer(0).SetDeal();
  // A remainder of 0.5 modulo 2 means the whole part is even, so a price of 134.5 must become 134.
  // Rounding halves up would give 135.
  EXPECT_EQ(Offer(0).cost, r * power * 1500.f - 0.5f);
}

TEST_F(DealsContainerTest, PricesSpanTheirWholeRange) {
  struct Case {
    float power;
    float lowest;
    float highest;
  };
  // 0.00015 and 0.00045 of 500 × 1500 are 112.5 and 337.5, rounded to the even 112 and 338.
  const Case cases[] = {{500, 112, 338}, {10000, 2250, 6750}};
  OfferNow();
  DealObject& offer = Offer(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    Save().clickPower = c.power;
    Save().clickPowerPerSec = 0;
    float lowest = 1e9f, highest = 0;
    // For a power of 10000 the lowest 2 percent is 2250 to 2295, a hundredth of the 4500 span, so
    // 4000 draws land there about forty times.
    for (int i = 0; i < 4000; ++i) {
      offer.SetDeal();
      lowest = std::min(lowest, offer.cost);
      highest = std::max(highest, offer.cost);
    }
    EXPECT_GE(lowest, c.lowest);
    EXPECT_LE(highest, c.highest);
    EXPECT_LE(lowest, c.lowest + c.lowest * 0.02f) << "the low end is reached";
    EXPECT_GE(highest, c.highest - c.highest * 0.02f) << "the high end is reached";
  }
}

TEST_F(DealsContainerTest, AFullListScrollsToItsLastRow) {
  Click("Deals");
  for (int i = 0; i < 8; ++i) OfferNow();
  Frames(1);
  GameObject& view = *Deals().Content->Parent();
  RectF viewRect = ScreenRectOf(*scene, view);
  GameObject& last = Offer(7).Object();
  ASSERT_GT(ScreenRectOf(*scene, last).y + ScreenRectOf(*scene, last).h, viewRect.y + viewRect.h)
      << "eight rows do not fit";
  // Starts inside the view, 100 above its lower edge, then drags 1500 upwards, further than the
  // hidden part, so the list's own limit decides where it stops.
  Vec2 from{540, viewRect.y + viewRect.h - 100};
  scene->PointerDown(from);
  Frames(1);
  for (int step = 1; step <= 10; ++step) {
    scene->PointerMove({540, from.y - 150.f * step});
    Frames(1);
  }
  scene->PointerUp({540, from.y - 1500});
  Frames(1);
  RectF lastRect = ScreenRectOf(*scene, last);
  EXPECT_NEAR(lastRect.y + lastRect.h, viewRect.y + viewRect.h, 1) << "stops with the last row at the bottom";
}

}  // namespace
}  // namespace plk
