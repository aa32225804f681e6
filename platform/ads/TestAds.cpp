/*
 * Hands out advertisements that go wrong in the way the network's mode selects. Load counts the
 * request on the network and posts the outcome, if the mode has one, to the host; Show always ends
 * in failedToShow. The posted functions share the TestState, so they do not need the advertisement
 * to live on.
 */
#include "platform/ads/TestAds.h"

namespace plk {

namespace {

struct TestState {
  AdHost* host = nullptr;
  RewardedAdEvents events;
  bool loaded = false;
};

class TestAd : public RewardedAd {
 public:
  TestAd(TestAds& network, AdHost& host, RewardedAdEvents events)
      : _network(network), _state(std::make_shared<TestState>()) {
    _state->host = &host;
    _state->events = std::move(events);
  }

  void Load() override {
    // Stays set after a failure too, so one advertisement adds at most one to the count.
    if (_asked) return;
    _asked = true;
    ++_network.loads;
    auto s = _state;
    switch (_network.mode) {
      case TestAds::Mode::fail:
        s->host->Post([s] {
          if (s->events.failedToLoad) s->events.failedToLoad("no fill");
        });
        break;
      case TestAds::Mode::never:
        break;
      case TestAds::Mode::unshowable:
        s->host->Post([s] {
          // Set inside the posted function, so IsLoaded turns true together with the event and not
          // already at Load.
          s->loaded = true;
          if (s->events.loaded) s->events.loaded();
        });
        break;
    }
  }

  bool IsLoaded() const override { return _state->loaded; }

  void Show() override {
    auto s = _state;
    s->loaded = false;
    s->host->Post([s] {
      if (s->events.failedToShow) s->events.failedToShow();
    });
  }

 private:
  TestAds& _network;
  std::shared_ptr<TestState> _state;
  bool _asked = false;
};

}  // namespace

void TestAds::Initialize(AdHost& host, std::function<void()> done) {
  if (done) host.Post(std::move(done));
}

std::unique_ptr<RewardedAd> TestAds::CreateRewardedAd(AdHost& host, const std::string&,
                                                      RewardedAdEvents events) {
  return std::make_unique<TestAd>(*this, host, std::move(events));
}

}  // namespace plk
