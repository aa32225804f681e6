/*
 * Drives HouseAds and TestAds through a fake host that stores posted work, timers and the
 * callbacks of a presented spot, so each step happens only when a test asks for it. Loading
 * finishes through a timer or posted work, showing leads to Present or to a failure, and the
 * events are counted in Seen. The tests therefore run Elapse or NextFrame before they read a
 * counter they expect to have changed.
 */
#include "platform/ads/HouseAds.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/ads/TestAds.h"

namespace plk {
namespace {

// A host that keeps what the service hands it, so the test decides when time passes and frames start.
class FakeHost : public AdHost {
 public:
  void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  void After(double seconds, std::function<void()> work) override {
    timers.emplace_back(seconds, std::move(work));
  }
  bool Present(const AdSpot& spot, std::function<void()> done, std::function<void()> close) override {
    if (!canPresent) return false;
    presented.push_back(spot);
    finished = std::move(done);
    closed = std::move(close);
    return true;
  }
  std::uint64_t Seed() override { return seed; }

  // The next frame: what was posted runs.
  void NextFrame() {
    // Taking the list out first means that work which posts more work fills the next frame's list,
    // instead of growing the vector this loop walks.
    auto work = std::move(posted);
    posted.clear();
    for (auto& w : work) w();
  }
  // Every timer runs.
  void Elapse() {
    // The stored delays play no part here: one call fires what is waiting now, and a timer set
    // meanwhile waits for the next call.
    auto due = std::move(timers);
    timers.clear();
    for (auto& [seconds, w] : due) w();
  }

  std::vector<std::function<void()>> posted;
  std::vector<std::pair<double, std::function<void()>>> timers;
  std::vector<AdSpot> presented;
  std::function<void()> finished;
  std::function<void()> closed;
  bool canPresent = true;
  std::uint64_t seed = 7;
};

struct Seen {
  int loaded = 0, failed = 0, failedToShow = 0, earned = 0, closed = 0;
  // The callbacks hold this object's address, so it must stay in place and outlive any call to
  // them.
  RewardedAdEvents Events() {
    return {[this] { ++loaded; }, [this](const std::string&) { ++failed; }, [this] { ++failedToShow; },
            [this] { ++earned; }, [this] { ++closed; }};
  }
};

// The index goes into the headline, H0, H1 and so on, which lets the draw test tell the spots
// apart.
std::vector<AdSpot> Spots(int n) {
  std::vector<AdSpot> spots;
  for (int i = 0; i < n; ++i)
    spots.push_back({"", {"H" + std::to_string(i), "h"}, {"Go", "Idź"}, {"S", "S"}, "", 5});
  return spots;
}

TEST(HouseAds, LoadsAfterItsDelayAndPlaysTheSpotThroughTheHost) {
  FakeHost host;
  HouseAds house(Spots(1), 1.5);
  house.Initialize(host, nullptr);
  Seen seen;
  auto ad = house.CreateRewardedAd(host, "unit", seen.Events());
  ad->Load();
  ASSERT_EQ(host.timers.size(), 1u);
  EXPECT_DOUBLE_EQ(host.timers[0].first, 1.5);
  EXPECT_FALSE(ad->IsLoaded());
  host.Elapse();
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(seen.loaded, 1);

  ad->Show();
  ASSERT_EQ(host.presented.size(), 1u);
  EXPECT_FALSE(ad->IsLoaded()) << "a spot is shown once";
  // The test stands in for the window: it calls the callbacks kept by Present, first the one that
  // leads to the reward, then the one for closing.
  host.finished();
  EXPECT_EQ(seen.earned, 0) << "events wait for the next frame";
  host.NextFrame();
  EXPECT_EQ(seen.earned, 1);
  host.closed();
  host.NextFrame();
  EXPECT_EQ(seen.closed, 1);
  EXPECT_EQ(seen.failedToShow, 0);
}

TEST(HouseAds, WhatCannotBeShownSaysSo) {
  struct Case {
    const char* name;
    bool load;
    bool canPresent;
  };
  for (Case c : {Case{"shown before it loaded", false, true}, Case{"the window refuses", true, false}}) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.canPresent = c.canPresent;
    HouseAds house(Spots(2), 1);
    house.Initialize(host, nullptr);
    Seen seen;
    auto ad = house.CreateRewardedAd(host, "unit", seen.Events());
    if (c.load) {
      ad->Load();
      host.Elapse();
    }
    ad->Show();
    host.NextFrame();
    EXPECT_EQ(seen.failedToShow, 1);
    EXPECT_EQ(seen.earned + seen.closed, 0);
  }
}

TEST(HouseAds, WithoutSpotsEveryLoadFails) {
  FakeHost host;
  HouseAds house({}, 1);
  Seen seen;
  auto ad = house.CreateRewardedAd(host, "unit", seen.Events());
  ad->Load();
  // This failure arrives as posted work, not through a timer, so a frame is enough to see it.
  host.NextFrame();
  EXPECT_EQ(seen.failed, 1);
  EXPECT_FALSE(ad->IsLoaded());
}

TEST(HouseAds, ADroppedAdvertisementStillReportsWhatItStarted) {
  FakeHost host;
  HouseAds house(Spots(1), 1);
  Seen seen;
  auto ad = house.CreateRewardedAd(host, "unit", seen.Events());
  ad->Load();
  // The timer already sits in the host, so its work must not rely on the advertisement object
  // still existing.
  ad.reset();
  host.Elapse();
  EXPECT_EQ(seen.loaded, 1);
}

TEST(HouseAds, TheSameSeedShowsTheSameSpots) {
  auto draw = [](std::uint64_t seed) {
    FakeHost host;
    host.seed = seed;
    HouseAds house(Spots(4), 0);
    house.Initialize(host, nullptr);
    std::vector<std::string> order;
    // Each round takes a new advertisement, since one shows only once. Twelve rounds over four
    // spots must repeat some, so the last check asks only for more than one distinct headline.
    for (int i = 0; i < 12; ++i) {
      Seen seen;
      auto ad = house.CreateRewardedAd(host, "unit", seen.Events());
      ad->Load();
      host.Elapse();
      ad->Show();
      order.push_back(host.presented.back().headline[0]);
    }
    return order;
  };
  EXPECT_EQ(draw(3), draw(3));
  auto order = draw(3);
  EXPECT_GT(std::set<std::string>(order.begin(), order.end()).size(), 1u) << "not always the same spot";
}

TEST(TestAds, EachModeGoesWrongItsOwnWay) {
  struct Case {
    TestAds::Mode mode;
    Seen expected;  // after a load and a show
  };
  // Counters left out of an initializer are 0, so the "never" row expects neither loaded nor
  // failed, just the failed show.
  const Case cases[] = {{TestAds::Mode::fail, {.failed = 1, .failedToShow = 1}},
                        {TestAds::Mode::never, {.failedToShow = 1}},
                        {TestAds::Mode::unshowable, {.loaded = 1, .failedToShow = 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    FakeHost host;
    TestAds network(c.mode);
    Seen seen;
    auto ad = network.CreateRewardedAd(host, "unit", seen.Events());
    ad->Load();
    ad->Load();
    host.NextFrame();
    ad->Show();
    host.NextFrame();
    EXPECT_EQ(network.loads, 1) << "a second load of one advertisement does nothing";
    EXPECT_EQ(seen.loaded, c.expected.loaded);
    EXPECT_EQ(seen.failed, c.expected.failed);
    EXPECT_EQ(seen.failedToShow, c.expected.failedToShow);
    EXPECT_EQ(seen.earned + seen.closed, 0);
    // The host would accept a spot here, so an empty list means Present was not called, even in
    // the mode that loads.
    EXPECT_TRUE(host.presented.empty());
  }
}

}  // namespace
}  // namespace plk
