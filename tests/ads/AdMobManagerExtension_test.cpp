/*
 * Starts the reward flows by clicking the game's buttons or calling Buy on a row, while the test
 * decides when an advertisement loads, is earned or closes. Watch is the common path through these
 * answers, and it runs frames in between so that the flows can react. The tests then compare
 * money, levels and powers with the values from before. They also follow the pressed button, which
 * is disabled when the flow starts and comes back when it ends or another flow takes its place.
 */
#include "ads/AdMobManagerExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ads/AdMobManager.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/BonusHandler.h"
#include "income/OfflineEarnings.h"
#include "income/RevenueHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "shop/Upgrade.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// The reward flows through the real buttons, with the scripted network answering for the test.
class RewardFlowTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    flows = scene->ComponentWithTag<AdMobManagerExtension>(tags::kAdManagerExtension);
    ASSERT_NE(flows, nullptr);
  }
  ScriptedAds& ads() { return services.ads; }
  // The network loads the newest advertisement, it is shown, and the player watches it to the end
  // (or closes it early).
  void Watch(bool toTheEnd) {
    // Answers the newest request only, so a flow must have asked for an advertisement before this
    // runs. A failed ASSERT leaves just this helper, and the calling test goes on.
    auto ad = ads().Last();
    ASSERT_NE(ad, nullptr);
    ad->AnswerLoaded();
    // The load answer takes effect in a later frame, so one has to run before the showing can be
    // counted.
    Frames(1);
    ASSERT_EQ(ad->shows, 1);
    if (toTheEnd) ad->Earn();
    ad->Close();
    Frames(1);
  }
  Animator& BonusWindow() { return *scene->FindWithTag(tags::kBonusUi)->GetComponent<Animator>(); }
  Animator& RevenueWindow() { return *Revenue().GetComponent<Animator>(); }
  OfflineEarnings& Offline() { return *scene->FindObjectOfType<OfflineEarnings>(); }
  // The rows the player's level has unlocked, top to bottom.
  std::vector<Upgrade*> UnlockedRows() {
    std::vector<Upgrade*> rows;
    for (Upgrade* row : scene->FindObjectsOfType<Upgrade>())
      if (row->requiredLevel <= Save().level) rows.push_back(row);
    return rows;
  }
  int BuySounds() const {
    // Counts all matching sounds played so far, so a test takes the count beforehand and compares
    // the difference.
    return static_cast<int>(
        std::count_if(services.audio.played.begin(), services.audio.played.end(),
                      [](const std::string& f) { return f.find("buy") != std::string::npos; }));
  }

  AdMobManagerExtension* flows = nullptr;
};

// The two windows whose reward is a fixed multiple of the amount they show.
class WindowFlowTest : public RewardFlowTest {
 protected:
  struct Case {
    const char* name;
    std::function<void()> open;
    Button* button;
    std::function<bool()> isOpen;
    // The money expected on top, not the factor: 20 for the revenue window opened with 5, and 40
    // for the bonus window opened with 8.
    float multiple;
  };
  std::vector<Case> Cases() {
    BonusHandler* bonus = scene->FindObjectOfType<BonusHandler>();
    return {
        {"revenue ×4", [this] { Revenue().UpdateUI(5); }, flows->moreRevenueBtn,
         [this] { return RevenueWindow().GetBool("isOpened"); }, 4 * 5},
        {"bonus ×5",
         [this, bonus] {
           bonus->UpdateUI(8);
           BonusWindow().SetBool("isOpened", true);
         },
         FindButton("BonusWithAd"), [this] { return BonusWindow().GetBool("isOpened"); }, 5 * 8},
    };
  }
  Button* FindButton(const std::string& name) {
    // A std::function, because the lambda has to call itself by name. The search goes depth first
    // and ends at the first child with the name, so a match that carries no button gives null.
    std::function<Button*(GameObject&)> find = [&](GameObject& o) -> Button* {
      for (const auto& child : o.Children()) {
        if (child->name == name) return child->GetComponent<Button>();
        if (Button* b = find(*child)) return b;
      }
      return nullptr;
    };
    return find(scene->Root());
  }
};

TEST_F(WindowFlowTest, TheButtonWaitsDisabledAndPaysItsMultipleOnlyWhenWatchedToTheEnd) {
  for (const Case& c : Cases()) {
    for (bool toTheEnd : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (toTheEnd ? ", watched" : ", closed early"));
      // The money starts over in each of the four runs, so an early close must leave 100, and a
      // watched advertisement 120 for revenue or 140 for bonus.
      Save().money = 100;
      c.open();
      Seconds(0.5);
      Button* button = c.button;
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(button->interactable);
      button->Click();
      EXPECT_FALSE(button->interactable) << "disabled before any advertisement loaded";
      Watch(toTheEnd);
      EXPECT_TRUE(button->interactable);
      EXPECT_FLOAT_EQ(Save().money, toTheEnd ? 100 + c.multiple : 100);
      EXPECT_EQ(c.isOpen(), !toTheEnd) << "an early close leaves the offer open";
      // An early close leaves the window open; closing it here lets the next run start with it
      // shut.
      if (c.isOpen()) {
        Revenue().CloseUI();
        BonusWindow().SetBool("isOpened", false);
      }
      Seconds(1);
    }
  }
}

TEST_F(WindowFlowTest, AnOfferTakenPlainWhileTheAdvertisementLoadsIsNotPaidAgain) {
  Save().money = 100;
  Revenue().UpdateUI(5);
  Seconds(0.5);
  flows->moreRevenueBtn->Click();
  // Takes the plain 5 while the advertisement is still loading. It is then shown and earned all
  // the same, and a reward paid for the offer already taken would make the money 125.
  Revenue().BackAndTakeWithoutAD();
  EXPECT_FLOAT_EQ(Save().money, 105);
  Watch(true);
  EXPECT_FLOAT_EQ(Save().money, 105);
  EXPECT_TRUE(flows->moreRevenueBtn->interactable);
}

TEST_F(RewardFlowTest, OfflineAdvertisementWithdrawsFourTimesTheSalary) {
  Panel().v->ViewsUnWithdrawed = 10000;
  // Computed before the flow starts, because the withdrawal empties the views it is drawn from.
  float fourTimes = Save().SalaryValue(4);
  ASSERT_GT(fourTimes, 0);
  float money = Save().money;
  Offline().OpenUI();
  Seconds(0.5);
  Button* button = flows->offlineBtn;
  ASSERT_NE(button, nullptr);
  button->Click();
  EXPECT_FALSE(button->interactable);
  Watch(true);
  EXPECT_FALSE(Offline().OfflineEarningsUI->GetBool("isOpened"));
  EXPECT_FLOAT_EQ(Panel().v->ViewsUnWithdrawed, 0);
  // The withdrawal may, as any, open the revenue window with the amount instead of paying it.
  bool paid = Save().money == money + fourTimes;
  // In this case the fourfold amount has to stand in the window as its salary, so the test accepts
  // either outcome but no other amount.
  bool offered = RevenueWindow().GetBool("isOpened") && Revenue().salary == fourTimes;
  EXPECT_TRUE(paid || offered) << "money " << Save().money << ", expected +" << fourTimes;
}

TEST_F(RewardFlowTest, AnUpgradeThePlayerCannotPayIsGivenForAnAdvertisement) {
  ASSERT_FALSE(UnlockedRows().empty());
  Upgrade& row = *UnlockedRows().front();
  Save().money = 0;
  // The sum serves both kinds of row, since a grant adds the row's gain to just one of the two
  // powers.
  float power = Save().clickPower + Save().clickPowerPerSec;
  int sounds = BuySounds();
  // The row has bought nothing yet, so no settling time is running and Buy asks for the
  // advertisement at once.
  row.Buy();
  EXPECT_FALSE(row.b[0]->interactable);
  Watch(false);
  EXPECT_EQ(row.level, 0) << "closed early: nothing";
  EXPECT_TRUE(row.b[0]->interactable);
  row.Buy();
  Watch(true);
  EXPECT_EQ(row.level, 1);
  EXPECT_FLOAT_EQ(Save().clickPower + Save().clickPowerPerSec, power + row.clickPower);
  EXPECT_FLOAT_EQ(Save().money, 0);
  // One sound for the one grant: neither asking for the advertisement nor closing it early plays
  // it.
  EXPECT_EQ(BuySounds(), sounds + 1);
}

TEST_F(RewardFlowTest, ARowWaitingForItsAdvertisementStaysDisabledWhenTheMoneyChanges) {
  ASSERT_FALSE(UnlockedRows().empty());
  Upgrade& row = *UnlockedRows().front();
  Save().money = 0;
  row.Buy();
  Save().money = 0.5f;  // still too dear; every row is checked again
  Frames(2);
  // CheckAfford sets the button anew whenever it runs. Without its question whether the
  // advertisement is under way, this check would have switched the button on again.
  EXPECT_FALSE(row.b[0]->interactable);
  Watch(false);
  EXPECT_TRUE(row.b[0]->interactable);
}

TEST_F(RewardFlowTest, TheFreeUpgradeGoesToTheVeryRowPressed) {
  std::vector<Upgrade*> rows = UnlockedRows();
  ASSERT_GE(rows.size(), 2u);
  Upgrade& first = *rows[0];
  Upgrade& second = *rows[1];
  Save().money = 0;
  // The first row's flow runs to the end, then the second row is pressed.
  first.Buy();
  Watch(true);
  ASSERT_EQ(first.level, 1);
  // If the first row's hooks outlived its flow, the second reward would also raise that row, to
  // level 2.
  second.Buy();
  Watch(true);
  EXPECT_EQ(first.level, 1);
  EXPECT_EQ(second.level, 1);
}

TEST_F(RewardFlowTest, ASecondFlowWhileTheFirstLoadsTakesTheRewardAndGivesTheFirstButtonBack) {
  std::vector<Upgrade*> rows = UnlockedRows();
  ASSERT_GE(rows.size(), 2u);
  Upgrade& first = *rows[0];
  Upgrade& second = *rows[1];
  Save().money = 0;
  first.Buy();
  // Kept here because Last() returns the second row's advertisement once that row has asked for
  // its own.
  auto firstAd = ads().Last();
  EXPECT_FALSE(first.b[0]->interactable);
  second.Buy();
  EXPECT_TRUE(first.b[0]->interactable) << "its hooks are gone, so its button comes back now";
  EXPECT_FALSE(second.b[0]->interactable);
  firstAd->AnswerLoaded();  // late: shows nothing, the second is still loading
  Frames(1);
  EXPECT_EQ(firstAd->shows, 0);
  // Answers the second request. The reward must follow the hooks now in place, so the row pressed
  // first stays at level 0.
  Watch(true);
  EXPECT_EQ(first.level, 0);
  EXPECT_EQ(second.level, 1);
  EXPECT_TRUE(second.b[0]->interactable);
}

TEST_F(RewardFlowTest, EachEarnedEventGrantsOnceAndClosingOnlyGivesTheButtonBack) {
  Save().money = 100;
  Revenue().UpdateUI(5);
  Seconds(0.5);
  flows->moreRevenueBtn->Click();
  auto ad = ads().Last();
  ad->AnswerLoaded();
  Frames(1);
  // Unlike in Watch, a frame runs between earning and closing, so the payment is seen apart from
  // the close: 100 + 4 × 5 = 120.
  ad->Earn();
  Frames(1);
  EXPECT_FLOAT_EQ(Save().money, 120);
  EXPECT_FALSE(flows->moreRevenueBtn->interactable) << "back only when it closes";
  ad->Close();
  Frames(1);
  EXPECT_FLOAT_EQ(Save().money, 120);
  EXPECT_TRUE(flows->moreRevenueBtn->interactable);
}

}  // namespace
}  // namespace plk
