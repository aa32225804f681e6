/*
 * Checks how unwithdrawn views turn into money: views / 1000 * eCPM * multiplier. A withdrawal
 * makes a random draw that either pays into the balance at once or opens a window offering the
 * plain or the fourfold amount. Since a withdrawal uses up the views, tests that draw repeatedly
 * refill them before each try. The salary label is read after a frame has run, as the frame
 * refreshes it.
 */
#include "income/RevenueHandler.h"

#include <gtest/gtest.h>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "platform/core/Animator.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class SalaryTest : public GameFixture {
 protected:
  bool WindowOpen() { return Revenue().GetComponent<Animator>()->GetBool("isOpened"); }
  // Withdraws until the draw opens the window (open) or pays (!open), restoring the views and the
  // multiplier each time.
  void WithdrawUntil(bool open, float views) {
    // Read before the loop, because a payout sets the multiplier back to 1 and later tries need
    // the original.
    float multiplier = Save().multiplier;
    for (int tries = 0; tries < 200; ++tries) {
      Panel().v->ViewsUnWithdrawed = views;
      Save().multiplier = multiplier;
      float before = Save().money;
      Save().WithdrawMoney(1);
      // A closed window alone does not prove a payout, so that case also requires the balance to
      // have moved.
      if (WindowOpen() == open && (open || Save().money != before)) return;
      Revenue().CloseUI();
      // Takes back an unwanted payout, so the caller finds its own starting balance.
      Save().money = before;
    }
    FAIL() << "the draw never went that way";
  }
};

TEST_F(SalaryTest, SalaryIsUnwithdrawnViewsAtTheRate) {
  Panel().v->ViewsUnWithdrawed = 2000;
  Save().eCPM = 0.6f;
  Save().multiplier = 2;
  EXPECT_FLOAT_EQ(Save().SalaryValue(1), 2000.f / 1000 * 0.6f * 2);
  EXPECT_EQ(Save().Salary(4), "9.6");
  Frames(1);
  EXPECT_EQ(Save().salaryText->text, "$2.4");
}

TEST_F(SalaryTest, NoPanelsNoSalary) {
  scene->DestroyImmediate(Panel().Object());
  Frames(1);
  EXPECT_EQ(Save().salaryText->text, "$0.0");
}

TEST_F(SalaryTest, WithdrawalPaysResetsViewsAndSpendsTheMultiplier) {
  Save().money = 0;
  Save().multiplier = 3;
  WithdrawUntil(false, 1000);
  EXPECT_FLOAT_EQ(Save().money, 1.5f);
  EXPECT_FLOAT_EQ(Panel().v->ViewsUnWithdrawed, 0);
  EXPECT_FLOAT_EQ(Save().multiplier, 1);
  EXPECT_TRUE(scene->FindWithTag("ParticleSystem")->GetComponent<ParticleSystem>()->IsPlaying());
}

TEST_F(SalaryTest, NothingToWithdrawStillResetsTheMultiplier) {
  Save().money = 0;
  Save().multiplier = 3;
  // At one window in five draws, thirty draws would miss it only about once in 800 runs (0.8^30),
  // so this shows that zero views do not open it.
  for (int i = 0; i < 30; ++i) Save().WithdrawMoney(1);
  EXPECT_FLOAT_EQ(Save().money, 0);
  EXPECT_FALSE(WindowOpen());
  EXPECT_FLOAT_EQ(Save().multiplier, 1);
}

TEST_F(SalaryTest, OneWithdrawalInFiveOpensTheWindowInstead) {
  int opened = 0;
  const int kTries = 2000;
  for (int i = 0; i < kTries; ++i) {
    Panel().v->ViewsUnWithdrawed = 1000;
    Save().WithdrawMoney(1);
    if (WindowOpen()) ++opened;
    Revenue().CloseUI();
  }
  // Between 340 and 460 openings pass; the standard deviation is about 0.009, so the margin is
  // over three of them.
  EXPECT_NEAR(opened / static_cast<double>(kTries), 0.2, 0.03);
}

TEST_F(SalaryTest, WindowOffersThePlainAndTheFourfoldAmount) {
  Save().money = 10;
  WithdrawUntil(true, 10000);
  EXPECT_FLOAT_EQ(Save().money, 10) << "nothing paid when the window opens";
  EXPECT_FLOAT_EQ(Panel().v->ViewsUnWithdrawed, 0);
  Frames(1);
  EXPECT_EQ(Save().salaryText->text, "$0.0");
  EXPECT_EQ(Revenue().salary_text->text, "$5.00");
  EXPECT_EQ(Revenue().salaryWithAD_text->text, "$20.00");
  EXPECT_EQ(Revenue().revenue_text->text, Revenue().revenue_s[0]);
  Revenue().BackAndTakeWithoutAD();
  EXPECT_FLOAT_EQ(Save().money, 15);
  EXPECT_FALSE(WindowOpen());
  // The window is closed by now, yet its offer is kept: 4 * 5 = 20 goes on top of the 15.
  Revenue().AfterAD();
  EXPECT_FLOAT_EQ(Save().money, 35);
}

TEST_F(SalaryTest, WindowCaptionsFollowTheLanguage) {
  prefs.SetInt("language", 1);
  Revenue().UpdateUI(3);
  EXPECT_EQ(Revenue().revenue_text->text, Revenue().revenue_s[1]);
  EXPECT_EQ(Revenue().get_text->text, Revenue().get_s[1]);
  EXPECT_EQ(Revenue().withAD_text->text, Revenue().withAD_s[1]);
}

TEST_F(SalaryTest, TheWithdrawButtonAndTheTakeButtonWorkByTap) {
  Save().money = 0;
  Panel().v->ViewsUnWithdrawed = 4000;
  Click("Withdraw");
  // Either way the sum is 4000 / 1000 * 0.5 = 2: paid already, or read again after Take.
  float paid = Save().money;
  if (WindowOpen()) {
    Seconds(0.5);  // let it slide in
    Click("Take");
    EXPECT_FALSE(WindowOpen());
    paid = Save().money;
  }
  EXPECT_FLOAT_EQ(paid, 2);
}

TEST_F(SalaryTest, ClosedWindowTakesNoTaps) {
  Seconds(0.5);
  TapVideo();
  EXPECT_FLOAT_EQ(Panel().v->Views, 1) << "the closed window must not cover the video";
}

}  // namespace
}  // namespace plk
