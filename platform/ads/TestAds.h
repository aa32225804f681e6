#pragma once

#include <string_view>

#include "platform/core/AdService.h"

namespace plk {

// Networks that go wrong on purpose, so scripted runs and tests reach every failure path:
// `fail` answers every load with a failure, `never` never answers at all, and `unshowable` loads but
// cannot put anything on screen.
class TestAds : public AdService {
 public:
  enum class Mode { fail, never, unshowable };
  explicit TestAds(Mode mode) : mode(mode) {}
  Mode mode;
  // Loads asked for so far, by every advertisement.
  int loads = 0;

  void Initialize(AdHost& host, std::function<void()> done) override;
  std::unique_ptr<RewardedAd> CreateRewardedAd(AdHost& host, const std::string& unitId,
                                               RewardedAdEvents events) override;
};

}  // namespace plk
