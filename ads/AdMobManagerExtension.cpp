/*
 * Ties an offer's button and reward to the ad manager's hook lists. Each of the four offers builds
 * a reward and passes it to RequestRewardedAd, which replaces the hooks and then asks the manager
 * for an advertisement. The hooks and _flow share one Flow, so Awaits sees the end of the flow as
 * soon as the close hook marks it.
 */
#include "ads/AdMobManagerExtension.h"

#include "ads/AdMobManager.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/BonusHandler.h"
#include "income/OfflineEarnings.h"
#include "income/RevenueHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Scene.h"
#include "shop/Upgrade.h"

namespace plk {

namespace {
// A window's offer still stands while the window is open: once its plain amount was taken (during the
// load, say), a late reward must not pay again.
bool OfferStands(const Animator* window) {
  // A missing window counts as an open one, so the reward is then paid.
  return !window || window->GetBool("isOpened");
}
}  // namespace

void AdMobManagerExtension::Start() {
  Manager();
}

AdMobManager* AdMobManagerExtension::Manager() {
  if (!adMobManager) adMobManager = GetScene().ComponentWithTag<AdMobManager>(tags::kAdManager);
  return adMobManager;
}

void AdMobManagerExtension::RequestRewardedAd(Button* buttonClicked, std::function<void()> onEarnReward) {
  auto flow = std::make_shared<Flow>(Flow{buttonClicked, std::move(onEarnReward)});
  AdMobManager* manager = Manager();
  if (!manager) return;
  // The earlier flow loses its hooks now, so nothing else would ever give its button back.
  if (_flow && !_flow->ended && _flow->button) _flow->button->interactable = true;
  if (_flow) _flow->ended = true;
  _flow = flow;

  // Hooks left in place would run beside the new ones and pay the earlier flow's reward too.
  manager->onUserEarnedRewardedAdEvent.clear();
  manager->onUserLoadRewardedAdEvent.clear();
  manager->onUserCloseRewardedAdEvent.clear();
  manager->onUserLoadRewardedAdEvent.push_back([flow] {
    if (flow->button) flow->button->interactable = false;
  });
  SaveScript* save = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  manager->onUserEarnedRewardedAdEvent.push_back([flow, save] {
    // Counted before the reward and independent of it: an advertisement watched to the end counts
    // even if the offer's window has closed and nothing is paid.
    if (save) save->stats.adsWatched += 1;
    if (flow->reward) flow->reward();
  });
  manager->onUserCloseRewardedAdEvent.push_back([flow] {
    flow->ended = true;
    if (flow->button) flow->button->interactable = true;
  });
  // This comes last because the manager raises the load hooks before the call returns; the button
  // is disabled by them.
  manager->RequestRewardAd();
}

bool AdMobManagerExtension::Awaits(const Button* button) const {
  return button && _flow && !_flow->ended && _flow->button == button;
}

void AdMobManagerExtension::FreeUpgrade(Button* pickedBtn, Upgrade* pickedUpgrade) {
  RequestRewardedAd(pickedBtn, [pickedUpgrade] {
    if (pickedUpgrade) pickedUpgrade->WatchReward();
  });
}

void AdMobManagerExtension::FreeBonus(Button* bonusBtn) {
  RequestRewardedAd(bonusBtn, [this] {
    // The window is looked up when the reward is earned, not when the button is pressed, because
    // it may close in between.
    if (bonusHandler && OfferStands(GetScene().ComponentWithTag<Animator>(tags::kBonusUi)))
      bonusHandler->AfterAD();
  });
}

void AdMobManagerExtension::MoreRevenue() {
  RequestRewardedAd(moreRevenueBtn, [this] {
    if (revenueHandler && OfferStands(revenueHandler->GetComponent<Animator>())) revenueHandler->AfterAD();
  });
}

void AdMobManagerExtension::OfflineEarnings() {
  RequestRewardedAd(offlineBtn, [this] {
    if (offlineEarnings && OfferStands(offlineEarnings->OfflineEarningsUI)) offlineEarnings->AfterAD();
  });
}

}  // namespace plk
