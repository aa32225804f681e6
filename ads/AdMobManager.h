#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "platform/core/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class GameObject;
class SpotPlayer;
class Text;

// The thin layer between the game and the ads service: requests a rewarded advertisement on demand,
// shows it as soon as it has loaded, and turns the service's events into three hook lists that the
// reward flows fill. It is also the host the service plays in: the main thread, game time and the
// full-screen spot window.
//
// A request that cannot end in an advertisement (loads keep failing, nothing answers, or it cannot be
// shown) gives up, raises the close hooks so the flow's button comes back, and tells the player in one
// short line. Failed loads are retried after growing pauses, a bounded number of times.
class AdMobManager : public Component, public AdHost {
 public:
  using Hooks = std::vector<std::function<void()>>;
  Hooks onUserLoadRewardedAdEvent;
  Hooks onUserEarnedRewardedAdEvent;
  Hooks onUserCloseRewardedAdEvent;
  AdMobAdId rewardedAdIds;
  // Where house spots play.
  SpotPlayer* screen = nullptr;
  // The short line shown when no advertisement could be had, its label and text pair.
  GameObject* unavailableNotice = nullptr;
  Text* unavailable_text = nullptr;
  LocalizedText unavailable_s;

  // Pauses before the second, third, ... attempt after a failed load; one more failure gives up.
  static constexpr std::array<double, 4> kRetrySeconds{1, 2, 4, 8};
  // A load that has not answered by then is given up: that network is not coming back soon.
  static constexpr double kLoadTimeoutSeconds = 10;
  static constexpr double kNoticeSeconds = 3;

  void Initialize();
  void RequestRewardAd();
  void ShowRewardAd();
  // A spot is on screen now (what would be unfair to miss waits meanwhile).
  bool IsShowing() const;
  const std::string& RewardedAdId() const { return _rewardedAdId; }
  // The advertisement of the newest request, or null.
  RewardedAd* CurrentAd() const { return _rewardedAd.get(); }

  void Start() override;

  // AdHost.
  void Post(std::function<void()> work) override;
  void After(double seconds, std::function<void()> work) override;
  bool Present(const AdSpot& spot, std::function<void()> finished, std::function<void()> closed) override;
  std::uint64_t Seed() override;

 private:
  // One load of the current request.
  void Attempt();
  void LoadFailed(const std::string& why);
  // The request ends without an advertisement.
  void GiveUp(const std::string& why);
  static void Raise(const Hooks& hooks);

  std::string _rewardedAdId;
  std::unique_ptr<RewardedAd> _rewardedAd;
  // Tells the current request and the current advertisement from earlier ones.
  std::uint64_t _request = 0;
  std::uint64_t _serial = 0;
  bool _answered = false;
  std::size_t _failures = 0;
};

}  // namespace plk
