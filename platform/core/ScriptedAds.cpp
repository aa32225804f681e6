/*
 * Lets a test play the advertising network. The game's handle and the entry in `ads` share one
 * record, so the game's loads and shows appear there as counts and flags. The test's answers go
 * the other way, updating the record and calling the game's handlers inside work posted to the
 * host.
 */
#include "platform/core/ScriptedAds.h"

namespace plk {

namespace {

class ScriptedAd : public RewardedAd {
 public:
  explicit ScriptedAd(std::shared_ptr<ScriptedAds::Ad> ad) : _ad(std::move(ad)) {}
  void Load() override { ++_ad->loads; }
  bool IsLoaded() const override { return _ad->loaded; }
  void Show() override {
    auto ad = _ad;
    ++ad->shows;
    if (!ad->loaded || !ad->showable) {
      // The lambda holds its own share of the record, which therefore outlives a handle dropped
      // before the host runs this.
      ad->host->Post([ad] {
        if (ad->events.failedToShow) ad->events.failedToShow();
      });
      return;
    }
    // A showing uses up the load: a second Show without another AnswerLoaded reports failedToShow.
    ad->loaded = false;
    ad->onScreen = true;
  }

 private:
  std::shared_ptr<ScriptedAds::Ad> _ad;
};

}  // namespace

void ScriptedAds::Ad::AnswerLoaded() {
  host->Post([this] {
    loaded = true;
    if (events.loaded) events.loaded();
  });
}

void ScriptedAds::Ad::AnswerFailed(const std::string& why) {
  host->Post([this, why] {
    if (events.failedToLoad) events.failedToLoad(why);
  });
}

void ScriptedAds::Ad::Earn() {
  host->Post([this] {
    if (events.earnedReward) events.earnedReward();
  });
}

void ScriptedAds::Ad::Close() {
  host->Post([this] {
    onScreen = false;
    if (events.closed) events.closed();
  });
}

void ScriptedAds::Initialize(AdHost& host, std::function<void()> done) {
  ++initialized;
  if (done) host.Post(std::move(done));
}

std::unique_ptr<RewardedAd> ScriptedAds::CreateRewardedAd(AdHost& host, const std::string& unitId,
                                                          RewardedAdEvents events) {
  auto ad = std::make_shared<Ad>();
  ad->host = &host;
  ad->unitId = unitId;
  ad->events = std::move(events);
  // Copied at creation, so changing the service's flag later affects only advertisements made
  // afterwards.
  ad->showable = showable;
  ads.push_back(ad);
  return std::make_unique<ScriptedAd>(ad);
}

int ScriptedAds::Loads() const {
  int n = 0;
  for (const auto& ad : ads) n += ad->loads;
  return n;
}

}  // namespace plk
