/*
 * Tests the upgrade rows in the running scene: what a level costs, what label and button each
 * state shows, and what a purchase, a free upgrade or a locked row does to the player's totals. A
 * row's level is kept twice, in the row and in prefs under its first name, and ChangeCost prices
 * from the stored one. Label checks set the state first, then refresh the row through a frame, a
 * purchase or CheckAfford.
 */
#include "shop/Upgrade.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"

namespace plk {
namespace {

class UpgradeTest : public GameFixture {
 protected:
  Upgrade& Row(std::size_t i) { return *Save().upgrades.at(i); }
  // The first row, per tap, re-based so prices read plainly.
  Upgrade& RowAt(float base) {
    Upgrade& row = Row(0);
    row.minCost = base;
    // The cost is a stored result, so a new minCost counts only after ChangeCost. With no level
    // stored yet, the price is the base itself.
    row.ChangeCost();
    return row;
  }
  PanelHandler& Panels() { return *scene->FindWithTag("PanelHandler")->GetComponent<PanelHandler>(); }
  bool DotShown() { return scene->FindWithTag("notification_upg") != nullptr; }
  const std::string& CostLabel(Upgrade& row) { return row.upgradeCostText->text; }
};

TEST_F(UpgradeTest, PriceGrowsByTheRoundedStepPerStoredLevel) {
  struct Case {
    float base;
    int stored;
    float price;
  };
  // 2.5 × 1 and 2.5 × 3 end in exactly .5: the step goes to the even neighbour (2 and 8).
  const Case cases[] = {{1000, 0, 1000}, {1000, 1, 3500}, {1000, 2, 6000}, {1000, 3, 8500}, {1, 0, 1},
                        {1, 1, 3},       {1, 2, 5},       {3, 1, 11},      {3, 2, 19},      {5, 1, 17}};
  Upgrade& row = Row(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.base << " level " << c.stored);
    prefs.SetInt(row.upgradeName[0], c.stored);
    row.minCost = c.base;
    row.ChangeCost();
    // The step is rounded before it is multiplied: base 1 at level 2 costs 1 + 2 × 2 = 5, where
    // the unrounded step would give 1 + 2 × 2.5 = 6.
    EXPECT_EQ(row.cost, c.price);
  }
}

TEST_F(UpgradeTest, CostLabelAndButtonFollowTheRowState) {
  struct Case {
    int language;
    float money;
    std::int32_t playerLevel;
    const char* label;
    bool interactable;
    // Besides its colour a state shows in its words and, locked, in the lock on the badge.
    bool lock;
  };
  // Half a dollar short already brings the advertisement offer, which keeps the button usable. The
  // level comes before the money: 5000 does not open a row at player level 0.
  const Case cases[] = {
      {0, 1000, 1, "$1000", true, false},
      {0, 999.5f, 1, "$1000 or WATCH AD", true, false},
      {1, 999.5f, 1, "$1000 or WATCH AD", true, false},
      {1, 5000, 1, "$1000", true, false},
      {0, 5000, 0, "Unlocks at level 1", false, true},
      {1, 5000, 0, "Od poziomu 1", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << " money " << c.money);
    prefs.SetInt("language", c.language);
    Save().money = c.money;
    Save().level = c.playerLevel;
    Upgrade& row = RowAt(1000);
    row.CheckAfford();
    EXPECT_EQ(CostLabel(row), c.label);
    EXPECT_EQ(row.b[0]->interactable, c.interactable);
    ASSERT_NE(row.lockIcon, nullptr);
    EXPECT_EQ(row.lockIcon->ActiveSelf(), c.lock);
  }
}

TEST_F(UpgradeTest, MoneyEqualToThePriceBuysTheRow) {
  Upgrade& row = RowAt(1000);
  Save().money = 1000;
  float power = Save().clickPower;
  row.Buy();
  EXPECT_EQ(Save().money, 0);
  EXPECT_EQ(row.level, 1);
  EXPECT_EQ(prefs.GetInt(row.upgradeName[0], 0), 1);
  EXPECT_EQ(Save().clickPower, power + row.clickPower);
  // One level up: 1000 + 1 × 2500. The purchase left no money, so the label adds the
  // advertisement.
  EXPECT_EQ(row.cost, 3500);
  EXPECT_EQ(row.upgradeLevelText->text, "1");
  EXPECT_EQ(CostLabel(row), "$3500 or WATCH AD");
}

TEST_F(UpgradeTest, TooDearRowAsksForAnAdvertisementAndChangesNothingUntilOneIsWatched) {
  Upgrade& row = RowAt(1000);
  Save().money = 999;
  row.Buy();
  // The tap just requests the advertisement; the free level comes through WatchReward, which is
  // not reached here.
  EXPECT_EQ(services.ads.ads.size(), 1u) << "the row's offer requested an advertisement";
  EXPECT_EQ(Save().money, 999);
  EXPECT_EQ(row.level, 0);
}

TEST_F(UpgradeTest, ARowTheBurstRanOutOfMoneyOffersTheAdvertisementOnlyToALaterDeliberateTap) {
  Upgrade& row = RowAt(1000);
  Save().money = 1000;
  Frames(1);
  row.Buy();
  ASSERT_EQ(row.level, 1);
  ASSERT_EQ(CostLabel(row), "$3500 or WATCH AD");
  // The burst goes on at ten taps a second for two seconds: none of them starts an advertisement.
  for (int tap = 0; tap < 20; ++tap) {
    row.Buy();
    Seconds(0.1);
  }
  EXPECT_TRUE(services.ads.ads.empty()) << "no advertisement during the burst";
  // The pause runs from the last tap, not from the purchase: taps up to 1.9 seconds after it were
  // still ignored. The loop's last step already let 0.1 seconds pass, so the next tap comes after
  // 0.7.
  Seconds(0.6);
  row.Buy();
  EXPECT_EQ(services.ads.ads.size(), 1u) << "a tap after a pause takes the offer";
  EXPECT_EQ(row.level, 1);
  EXPECT_EQ(Save().money, 0);
}

TEST_F(UpgradeTest, LockedRowCannotBeBoughtOrGiven) {
  Upgrade& row = Row(2);
  ASSERT_GT(row.requiredLevel, Save().level);
  // Ample money leaves the required level as the one thing that stops the purchase.
  Save().money = 1e9f;
  Frames(1);
  EXPECT_FALSE(row.b[0]->interactable);
  EXPECT_EQ(CostLabel(row), Localize(row.lockedText, prefs));
  float tap = Save().clickPower, perSecond = Save().clickPowerPerSec;
  row.Buy();
  row.WatchReward();
  EXPECT_EQ(row.level, 0);
  EXPECT_EQ(Save().money, 1e9f);
  EXPECT_EQ(Save().clickPower, tap);
  EXPECT_EQ(Save().clickPowerPerSec, perSecond);
}

TEST_F(UpgradeTest, FreeUpgradeGrantsLikeAPaidOneAndKeepsTheMoney) {
  Upgrade& paid = RowAt(1000);
  Save().money = 1000;
  paid.Buy();
  float afterPaid = Save().clickPower;

  // Undoes the paid purchase so the free one starts from the same point. ChangeCost comes after
  // the stored level is reset, because it prices from that.
  prefs.SetInt(paid.upgradeName[0], 0);
  paid.level = 0;
  Save().clickPower -= paid.clickPower;
  paid.ChangeCost();
  Save().money = 12;
  paid.WatchReward();
  EXPECT_EQ(Save().money, 12);
  EXPECT_EQ(Save().clickPower, afterPaid);
  EXPECT_EQ(paid.level, 1);
  EXPECT_EQ(paid.cost, 3500);
}

TEST_F(UpgradeTest, PerSecondRowRaisesThePerSecondPower) {
  Upgrade& row = Row(1);
  ASSERT_EQ(row.upg, WhatUpgrade::perSecond);
  Save().money = row.cost;
  row.Buy();
  // A row's clickPower is its gain, whichever total it raises; upg picks the total. The per-second
  // total starts at 0, so it ends equal to the gain, and the tap power stays at its initial 1.
  EXPECT_EQ(Save().clickPowerPerSec, row.clickPower);
  EXPECT_EQ(Save().clickPower, 1);
}

TEST_F(UpgradeTest, GainLabelNamesTheUnitInEachLanguage) {
  struct Case {
    std::size_t row;
    int language;
    const char* label;
  };
  const Case cases[] = {{1, 0, "+10 views per second"},
                        {1, 1, "+10 co sekundę"},
                        {0, 0, "+10 views per tap"},
                        {0, 1, "+10 co dotknięcie"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    prefs.SetInt("language", c.language);
    Upgrade& row = Row(c.row);
    row.clickPower = 10;
    // Language and gain must be set before this call, which builds the label from both.
    row.UpdateLanguage();
    EXPECT_EQ(row.upgradeGivesText->text, c.label);
  }
}

TEST_F(UpgradeTest, DotRisesOnceBetweenPurchasesAndNeverOnTheUpgradesPage) {
  // The first-run gift pays for the first rows while the feed is open.
  ASSERT_GE(Save().money, Row(0).cost);
  EXPECT_TRUE(DotShown());

  // Opening the page takes the dot away and counts the affordable rows as seen.
  Panels().ClickUpgrades();
  EXPECT_FALSE(DotShown());
  Panels().ClickHome();
  Save().money += 1;
  Frames(1);
  EXPECT_FALSE(DotShown()) << "every affordable row was already seen";

  Panels().ClickUpgrades();
  // Buying lets this row raise the dot again. The 100 added below covers its next price, 1 + 2 = 3
  // with the shipped base of 1, so the dot can return once the page is left.
  Row(0).Buy();
  Save().money += 100;
  Frames(1);
  EXPECT_FALSE(DotShown()) << "the upgrades page is open";

  Panels().ClickHome();
  Save().money += 1;
  Frames(1);
  EXPECT_TRUE(DotShown()) << "the bought row may raise the dot again";
}

TEST_F(UpgradeTest, RowsFollowTheMoneyWithoutAPurchase) {
  Upgrade& row = Row(0);
  Save().money = 0;
  Frames(1);
  EXPECT_EQ(CostLabel(row), "$1 or WATCH AD");
  Save().money = 1;
  Frames(1);
  EXPECT_EQ(CostLabel(row), "$1");
}

TEST_F(UpgradeTest, TappingTheBuyButtonBuysWithAnEffect) {
  Save().money = 1;
  // The page has to be open first, since Click finds active objects only. The first active Buy in
  // the tree is then the one of Row(0).
  Click("Upgrades");
  float power = Save().clickPower;
  Click("Buy");
  EXPECT_EQ(Save().clickPower, power + Row(0).clickPower);
  EXPECT_EQ(Save().money, 0);
  GameObject* particles = scene->FindWithTag("Particles");
  ASSERT_NE(particles->Find("PurchaseBurst"), nullptr);
  Seconds(2);
  EXPECT_EQ(particles->Find("PurchaseBurst"), nullptr) << "the effect removes itself";
}

TEST_F(UpgradeTest, ListScrollsToItsLastRowAndNoFurther) {
  Click("Upgrades");
  GameObject& view = *Panels().UpgradesAll;
  RectF frame = ScreenRectOf(*scene, view);
  const GameObject& last = Row(Save().upgrades.size() - 1).Object();
  ASSERT_GT(ScreenRectOf(*scene, last).y + ScreenRectOf(*scene, last).h, frame.y + frame.h)
      << "the last row starts below the fold";
  // A long swipe up, starting on a buy button, moves the list rather than buying.
  Vec2 start = ScreenRectOf(*scene, Row(0).b[0]->Object()).Center();
  float money = Save().money;
  scene->PointerDown(start);
  // The swipe covers 3000 in steps of 100, more than the list can scroll, and the release is at
  // the last point so it adds no movement.
  for (float dy = 0; dy <= 3000; dy += 100) scene->PointerMove({start.x, start.y - dy});
  scene->PointerUp({start.x, start.y - 3000});
  Frames(1);
  EXPECT_EQ(Save().money, money);
  RectF lastRect = ScreenRectOf(*scene, last);
  EXPECT_NEAR(lastRect.y + lastRect.h, frame.y + frame.h, 1) << "the last row ends at the bottom edge";

  Click("Home");
  Click("Upgrades");
  EXPECT_EQ(Panels().UpgradesContent->transform.localPosition.y, 0) << "the list opens at the top";
}

// A row's level outlives the scene: a restart reads it back and prices the row from it.
class UpgradeRestartTest : public UpgradeTest {
 protected:
  void SetUp() override {
    std::string error;
    auto loaded = Content::Load(PLINKORA_CONTENT_DIR, error);
    ASSERT_TRUE(loaded) << error;
    // The rows read their level when the scene starts, so it must be stored before the base SetUp
    // builds it. The content is loaded here just for the key; the fixture loads its own copy.
    prefs.SetInt(loaded->upgrades.at(0).title[0], 2);
    UpgradeTest::SetUp();
  }
};

TEST_F(UpgradeRestartTest, StoredLevelSetsLevelAndPriceAtStart) {
  Upgrade& row = Row(0);
  EXPECT_EQ(row.level, 2);
  EXPECT_EQ(row.upgradeLevelText->text, "2");
  ASSERT_EQ(row.minCost, 1) << "the first row of data/upgrades.json";
  EXPECT_EQ(row.cost, 5) << "1 + 2 × 2 (2.5 rounded to even)";
  Save().money = row.cost;
  row.Buy();
  // The stored level is now 3: 1 + 3 × 2.
  EXPECT_EQ(row.cost, 7);
  EXPECT_FALSE(row.b[1]->Object().ActiveSelf()) << "the second button starts hidden";
}

}  // namespace
}  // namespace plk
