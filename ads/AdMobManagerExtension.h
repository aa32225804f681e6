#pragma once

#include <functional>
#include <memory>

#include "platform/core/Component.h"

namespace plk {

class AdMobManager;
class BonusHandler;
class Button;
class OfflineEarnings;
class RevenueHandler;
class Upgrade;

// The one contract of every "with an advertisement" offer: the pressed button is disabled while the
// advertisement is under way, the reward runs when the player has earned it, and the button comes
// back when the advertisement closes. Only the newest flow is live.
class AdMobManagerExtension : public Component {
 public:
  AdMobManager* adMobManager = nullptr;
  Button* moreRevenueBtn = nullptr;
  Button* offlineBtn = nullptr;
  ::plk::OfflineEarnings* offlineEarnings = nullptr;
  RevenueHandler* revenueHandler = nullptr;
  BonusHandler* bonusHandler = nullptr;

  void RequestRewardedAd(Button* buttonClicked, std::function<void()> onEarnReward);
  // The four offers; each builds its reward and hands over its button.
  void FreeUpgrade(Button* pickedBtn, Upgrade* pickedUpgrade);
  void FreeBonus(Button* bonusBtn);
  void MoreRevenue();
  void OfflineEarnings();
  // The button's advertisement is under way (it stays disabled until it closes).
  bool Awaits(const Button* button) const;

  void Start() override;

 private:
  // The pressed button and the reward of one request.
  struct Flow {
    Button* button = nullptr;
    std::function<void()> reward;
    bool ended = false;
  };
  AdMobManager* Manager();

  std::shared_ptr<Flow> _flow;
};

}  // namespace plk
