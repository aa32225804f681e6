/*
 * Serves rewarded advertisements from a local list of spots. HouseAds picks a spot for a request
 * and hands it to a HouseAd, which loads after a delay and can then be shown once through the
 * host. Results travel in functions given to the host, and these hold the shared state rather than
 * the advertisement. Initialize comes first, because it seeds the pick.
 */
#include "platform/ads/HouseAds.h"

namespace plk {

namespace {

// Shared by the advertisement and the callbacks it hands out, so a dropped advertisement still reports
// what it had started.
struct HouseState {
  AdHost* host = nullptr;
  RewardedAdEvents events;
  AdSpot spot;
  bool hasSpot = false;
  bool loading = false;
  bool loaded = false;
  bool shown = false;
};

class HouseAd : public RewardedAd {
 public:
  HouseAd(AdHost& host, RewardedAdEvents events, const AdSpot* spot, double loadSeconds)
      : _state(std::make_shared<HouseState>()), _loadSeconds(loadSeconds) {
    _state->host = &host;
    _state->events = std::move(events);
    // The spot is copied, so replacing the network's list later does not change this
    // advertisement.
    if (spot) {
      _state->spot = *spot;
      _state->hasSpot = true;
    }
  }

  void Load() override {
    auto s = _state;
    // `shown` is never cleared, so a played advertisement cannot be loaded again. A load that
    // fails for want of a spot sets no flag, so asking again reports the failure again.
    if (s->loading || s->loaded || s->shown) return;
    if (!s->hasSpot) {
      s->host->Post([s] {
        if (s->events.failedToLoad) s->events.failedToLoad("no house spots to show");
      });
      return;
    }
    s->loading = true;
    s->host->After(_loadSeconds, [s] {
      s->loading = false;
      s->loaded = true;
      if (s->events.loaded) s->events.loaded();
    });
  }

  bool IsLoaded() const override { return _state->loaded; }

  void Show() override {
    auto s = _state;
    auto failed = [s] {
      s->host->Post([s] {
        if (s->events.failedToShow) s->events.failedToShow();
      });
    };
    if (!s->loaded) return failed();
    // Cleared before presenting, so a second Show ends in failedToShow instead of playing the spot
    // twice.
    s->loaded = false;
    s->shown = true;
    bool shown = s->host->Present(
        s->spot,
        [s] {
          s->host->Post([s] {
            if (s->events.earnedReward) s->events.earnedReward();
          });
        },
        [s] {
          s->host->Post([s] {
            if (s->events.closed) s->events.closed();
          });
        });
    if (!shown) failed();
  }

 private:
  std::shared_ptr<HouseState> _state;
  double _loadSeconds;
};

}  // namespace

HouseAds::HouseAds(std::vector<AdSpot> spots, double loadSeconds)
    : loadSeconds(loadSeconds), _spots(std::move(spots)) {}

void HouseAds::Initialize(AdHost& host, std::function<void()> done) {
  _random.Seed(host.Seed());
  if (done) host.Post(std::move(done));
}

std::unique_ptr<RewardedAd> HouseAds::CreateRewardedAd(AdHost& host, const std::string&,
                                                       RewardedAdEvents events) {
  const AdSpot* spot = nullptr;
  // Three spots ask for a number from 0 to 2; an empty list must skip this, as its upper bound
  // would be -1.
  if (!_spots.empty())
    spot = &_spots[static_cast<std::size_t>(_random.Range(0, static_cast<int>(_spots.size()) - 1))];
  return std::make_unique<HouseAd>(host, std::move(events), spot, loadSeconds);
}

}  // namespace plk
