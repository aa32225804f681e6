#pragma once

#include <memory>
#include <vector>

#include "platform/core/AdService.h"

namespace plk {

// The ads stand-in of tests: every advertisement waits for the test to say what happens to it, and
// everything the game asked is recorded. Events go through the host, as a network's would.
class ScriptedAds : public AdService {
 public:
  // One advertisement as the test sees it.
  struct Ad {
    AdHost* host = nullptr;
    std::string unitId;
    RewardedAdEvents events;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    // Whether Show puts it on screen; otherwise it reports failedToShow.
    bool showable = true;
    bool onScreen = false;

    // What the network answers (each posted to the host).
    void AnswerLoaded();
    void AnswerFailed(const std::string& why = "no fill");
    void Earn();
    void Close();
  };

  void Initialize(AdHost& host, std::function<void()> done) override;
  std::unique_ptr<RewardedAd> CreateRewardedAd(AdHost& host, const std::string& unitId,
                                               RewardedAdEvents events) override;

  // Every advertisement made, oldest first; they stay here after the game drops them.
  std::vector<std::shared_ptr<Ad>> ads;
  int initialized = 0;
  // Whether new advertisements can be shown.
  bool showable = true;
  std::shared_ptr<Ad> Last() const { return ads.empty() ? nullptr : ads.back(); }
  int Loads() const;
};

}  // namespace plk
