/*
 * Follows a rewarded advertisement request from its load hooks to its end: shown and closed,
 * retried after failed loads, or given up with a notice. The first fixture counts the manager's
 * hooks and answers for the network by hand, running frames so that the answers arrive. The second
 * puts in a TestAds network that goes wrong in a chosen way without being told, and judges the
 * outcome by the revenue window's button. The closed hook stands for the end of a request whether
 * the advertisement was shown or given up, which is what gives the button back.
 */
#include "ads/AdMobManager.h"

#include <gtest/gtest.h>

#include "ads/AdMobManagerExtension.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/RevenueHandler.h"
#include "platform/ads/TestAds.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// The manager against the scripted network of the stand-ins: nothing happens to an advertisement
// until the test answers for the network.
class AdManagerTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    manager = scene->ComponentWithTag<AdMobManager>(tags::kAdManager);
    ASSERT_NE(manager, nullptr);
    // The counters are appended to the hook lists, so whatever the scene has registered there
    // still runs beside them.
    manager->onUserLoadRewardedAdEvent.push_back([this] { ++loads; });
    manager->onUserEarnedRewardedAdEvent.push_back([this] { ++earned; });
    manager->onUserCloseRewardedAdEvent.push_back([this] { ++closed; });
  }
  ScriptedAds& ads() { return services.ads; }
  bool NoticeShown() const { return manager->unavailableNotice->ActiveSelf(); }

  AdMobManager* manager = nullptr;
  int loads = 0;
  int earned = 0;
  int closed = 0;
};

TEST_F(AdManagerTest, StartsTheServiceOnceWithTheAndroidSlot) {
  EXPECT_EQ(ads().initialized, 1);
  EXPECT_EQ(manager->RewardedAdId(), content->rewardedAdIds.androidId);
  manager->RequestRewardAd();
  EXPECT_EQ(ads().Last()->unitId, content->rewardedAdIds.androidId);
}

TEST_F(AdManagerTest, RequestRaisesTheLoadHooksBeforeTheNetworkDoesAnything) {
  // No frame runs in this test, so everything it checks happened inside the request call itself.
  manager->RequestRewardAd();
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(ads().ads.size(), 1u);
  EXPECT_EQ(ads().Last()->loads, 1);
  EXPECT_FALSE(ads().Last()->loaded);
  EXPECT_EQ(earned + closed, 0);
}

TEST_F(AdManagerTest, ShowsAsSoonAsItHasLoadedAndRaisesWhatTheAdvertisementReports) {
  struct Case {
    const char* name;
    bool earn;
  };
  for (Case c : {Case{"closed early", false}, Case{"watched to the end", true}}) {
    SCOPED_TRACE(c.name);
    earned = closed = 0;
    manager->RequestRewardAd();
    auto ad = ads().Last();
    ad->AnswerLoaded();
    EXPECT_EQ(ad->shows, 0) << "events arrive in a later frame, not inside the answer";
    Frames(1);
    EXPECT_EQ(ad->shows, 1);
    // Earning and closing are reported within the same frame, and both hooks must still be raised.
    if (c.earn) ad->Earn();
    ad->Close();
    Frames(1);
    EXPECT_EQ(earned, c.earn ? 1 : 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(NoticeShown());
  }
}

TEST_F(AdManagerTest, TwoRequestsInARowKeepTheSecondAndALateFirstLoadShowsOnlyALoadedSecond) {
  for (bool secondLoaded : {false, true}) {
    SCOPED_TRACE(secondLoaded ? "the second has loaded" : "the second is still loading");
    int loadsBefore = loads;
    manager->RequestRewardAd();
    auto first = ads().Last();
    manager->RequestRewardAd();
    auto second = ads().Last();
    ASSERT_NE(first, second);
    EXPECT_EQ(loads, loadsBefore + 2);
    // Setting the flag alone queues no event, so it is the first advertisement's late answer that
    // finds the second ready and shows it.
    if (secondLoaded) second->loaded = true;  // loaded, its own event not yet in
    first->AnswerLoaded();
    Frames(1);
    EXPECT_EQ(first->shows, 0) << "an earlier advertisement is never shown";
    EXPECT_EQ(second->shows, secondLoaded ? 1 : 0);
    if (secondLoaded) second->Close();
    Frames(1);
  }
}

TEST_F(AdManagerTest, FailedLoadsRetryAfterGrowingPausesThenGiveUpAndSayWhy) {
  manager->RequestRewardAd();
  // Four pauses separate five attempts: the first load, then one retry after each pause.
  const double pauses[] = {1, 2, 4, 8};
  for (std::size_t attempt = 0; attempt < std::size(pauses); ++attempt) {
    SCOPED_TRACE(attempt);
    ads().Last()->AnswerFailed();
    Frames(1);
    std::size_t made = ads().ads.size();
    // Brackets the end of the pause: for the one of 4 s, nothing new may exist after 3.9 s, and
    // one more advertisement must exist after 4.1 s.
    Seconds(pauses[attempt] - 0.1);
    EXPECT_EQ(ads().ads.size(), made) << "no new attempt before the pause is over";
    Seconds(0.2);
    EXPECT_EQ(ads().ads.size(), made + 1);
    EXPECT_EQ(closed, 0) << "the button stays disabled while retrying";
  }
  ads().Last()->AnswerFailed();
  Frames(1);
  EXPECT_EQ(closed, 1) << "giving up gives the button back";
  EXPECT_EQ(earned, 0);
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(manager->unavailable_text->text, content->TextPair("ad_unavailable")[0]);
  // Long enough for a further attempt to show up even if the pause doubled once more, to 16 s.
  Seconds(60);
  EXPECT_EQ(ads().Loads(), 5) << "the attempts are bounded";
  EXPECT_FALSE(NoticeShown()) << "the line goes after a few seconds";
}

TEST_F(AdManagerTest, ANewRequestStartsItsOwnCountOfAttempts) {
  manager->RequestRewardAd();
  ads().Last()->AnswerFailed();
  Frames(1);
  manager->RequestRewardAd();  // while the first waits for its retry
  std::size_t made = ads().ads.size();
  // The first request's retry was due after 1 s, so it would have appeared by now.
  Seconds(2);
  EXPECT_EQ(ads().ads.size(), made) << "the old request's retry is cancelled";
  for (int i = 0; i < 4; ++i) {
    ads().Last()->AnswerFailed();
    // Longer than the longest pause of 8 s, so the retry is made before the next failure, yet
    // short enough that the new load does not reach its 10 s time-out.
    Seconds(9);
  }
  // Had the first request's failure been counted in, the fourth one here would have been the fifth
  // and ended the request.
  EXPECT_EQ(closed, 0) << "four failures of the new request still retry";
}

TEST_F(AdManagerTest, AnEarlierAdvertisementsFailureDoesNotCutTheNewerRequest) {
  manager->RequestRewardAd();
  auto first = ads().Last();
  manager->RequestRewardAd();
  auto second = ads().Last();
  first->AnswerFailed();
  // Covers both the 1 s pause after which the first request would have retried and the 10 s
  // time-out of the second.
  Seconds(20);
  EXPECT_EQ(ads().ads.size(), 2u) << "no retry for a request that is no longer current";
  EXPECT_EQ(closed, 1) << "only the time-out of the unanswered second one";
  EXPECT_EQ(second->loads, 1);
}

TEST_F(AdManagerTest, ANetworkThatNeverAnswersIsGivenUpAfterTheTimeOut) {
  manager->RequestRewardAd();
  // The two waits bracket the time-out: nothing at 9.5 s, given up by 10.5 s.
  Seconds(9.5);  // the time-out is 10 s
  EXPECT_EQ(closed, 0);
  Seconds(1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(NoticeShown());
  ads().Last()->AnswerLoaded();
  Frames(1);
  EXPECT_EQ(ads().Last()->shows, 0) << "a late answer after giving up shows nothing";
}

TEST_F(AdManagerTest, AnAdvertisementThatCannotBeShownEndsTheRequest) {
  // The load still succeeds and only the showing fails, so the attempt is counted in shows
  // although nothing is seen.
  ads().showable = false;
  // The second language makes the notice prove that it follows the preference: the text must be
  // entry 1 of the pair.
  prefs.SetInt("language", 1);
  manager->RequestRewardAd();
  ads().Last()->AnswerLoaded();
  Frames(2);
  EXPECT_EQ(ads().Last()->shows, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(earned, 0);
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(manager->unavailable_text->text, content->TextPair("ad_unavailable")[1]);
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// The networks of --ads that go wrong on purpose, behind a real button.
class FailingNetworkTest : public GameFixture {
 protected:
  // Takes the place of SetUp: the network has to be in the settings before the base fixture builds
  // the scene.
  void Use(TestAds::Mode mode) {
    network.mode = mode;
    settings.services.ads = &network;
    GameFixture::SetUp();
  }
  // Left empty so that no scene is built before a test has chosen its mode through Use.
  void SetUp() override {}
  Button& RevenueOffer() {
    Revenue().UpdateUI(5);
    Seconds(0.5);
    return *scene->ComponentWithTag<AdMobManagerExtension>(tags::kAdManagerExtension)->moreRevenueBtn;
  }

  TestAds network{TestAds::Mode::fail};
};

TEST_F(FailingNetworkTest, EveryFailureEndsWithTheButtonBackAfterABoundedNumberOfLoads) {
  struct Case {
    TestAds::Mode mode;
    const char* name;
    double givesUpWithin;  // seconds
    int loads;
  };
  // The time allowed is the sum of the four pauses plus one second to spare, 16 s in all, with
  // five loads.
  const Case cases[] = {{TestAds::Mode::fail, "fail", 1 + 2 + 4 + 8 + 1, 5},
                        {TestAds::Mode::never, "never", 10.5, 1},  // a time-out of 10 s
                        {TestAds::Mode::unshowable, "unshowable", 0.2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One network object serves all three modes, so its count has to start over.
    network.loads = 0;
    Use(c.mode);
    float money = Save().money;
    Button& button = RevenueOffer();
    button.Click();
    EXPECT_FALSE(button.interactable);
    Seconds(c.givesUpWithin);
    EXPECT_TRUE(button.interactable);
    // Waits far beyond the end of the request, so that a late load or payment would still be
    // caught.
    Seconds(120);
    EXPECT_EQ(network.loads, c.loads);
    EXPECT_FLOAT_EQ(Save().money, money) << "nothing granted";
    EXPECT_TRUE(scene->FindObjectOfType<RevenueHandler>()->GetComponent<Animator>()->GetBool("isOpened"))
        << "the offer stays open to take plainly";
    // Ends the scene while the network it points to still exists, and leaves room for the one the
    // next mode builds.
    scene.reset();
  }
}

}  // namespace
}  // namespace plk
