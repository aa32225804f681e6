#pragma once

#include <vector>

#include "platform/base/Random.h"
#include "platform/core/AdService.h"

namespace plk {

// Our own promotional spots as a rewarded-advertisement network: a request picks one of the spots it
// was handed (seeded by the host), "loads" it after `loadSeconds` of game time, as a network would take,
// and plays it in the host's full-screen window. The reward comes when the spot has played to the end.
// Without spots every load fails.
class HouseAds : public AdService {
 public:
  explicit HouseAds(std::vector<AdSpot> spots = {}, double loadSeconds = 1);

  void SetSpots(std::vector<AdSpot> spots) { _spots = std::move(spots); }
  const std::vector<AdSpot>& Spots() const { return _spots; }
  double loadSeconds;

  void Initialize(AdHost& host, std::function<void()> done) override;
  std::unique_ptr<RewardedAd> CreateRewardedAd(AdHost& host, const std::string& unitId,
                                               RewardedAdEvents events) override;

 private:
  std::vector<AdSpot> _spots;
  Random _random;
};

}  // namespace plk
