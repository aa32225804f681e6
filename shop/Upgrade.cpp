/*
 * A purchase comes in through Buy, which spends money, or through WatchReward, which spends none.
 * Both end in Grant, which raises the power, stores the new level, reprices the row and asks the
 * game manager to check the upgrades again. Start has to run first, because it keeps the base
 * price in minCost before ChangeCost overwrites cost.
 */
#include "shop/Upgrade.h"

#include "audio/SoundsManager.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/Format.h"
#include "platform/core/Button.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {

namespace {
constexpr float kPriceStep = 2.5f;

void SetText(Text* label, std::string text) {
  if (label) label->text = std::move(text);
}
}  // namespace

void Upgrade::Start() {
  Scene& scene = GetScene();
  minCost = cost;
  Notification = scene.ComponentWithTag<Image>(tags::kNotificationUpg);
  GameManager = scene.ComponentWithTag<SaveScript>(tags::kGameManager);
  UpdateLanguage();
  level = scene.prefs.GetInt(upgradeName[0], 0);
  ChangeCost();
  UpdateLevel();
  if (b[1]) b[1]->Object().SetActive(false);
}

void Upgrade::UpdateLanguage() {
  const PlayerPrefs& prefs = GetScene().prefs;
  SetText(upgradeNameText, Localize(upgradeName, prefs));
  const LocalizedText& unit = upg == WhatUpgrade::perClick ? givesText : givesPSText;
  SetText(upgradeGivesText, "+" + FormatGeneral(clickPower) + " " + Localize(unit, prefs));
}

void Upgrade::ChangeCost() {
  // The price grows linearly from the base: a minCost of 1000 gives a step of 2500, so levels 0, 1
  // and 2 cost 1000, 3500 and 6000.
  float step = RoundHalfEven(minCost * kPriceStep);
  // The stored level, which a purchase has just written.
  auto stored = static_cast<float>(GetScene().prefs.GetInt(upgradeName[0], 0));
  cost = minCost + step * stored;
}

void Upgrade::UpdateLevel() {
  SetText(upgradeLevelText, std::to_string(level));
}

void Upgrade::TurnOff(bool state) {
  if (!Object().Children().empty()) Object().Children().front()->SetActive(state);
  if (b[0]) b[0]->Object().SetActive(state);
  for (Text* label : {upgradeNameText, upgradeLevelText, upgradeGivesText, upgradeCostText})
    if (label) label->Object().SetActive(state);
}

void Upgrade::CheckAfford() {
  if (!GameManager) return;
  bool unlocked = GameManager->level >= requiredLevel;
  bool affordable = GameManager->money >= cost;
  // A row whose advertisement is under way keeps its button disabled until the advertisement closes.
  if (b[0]) b[0]->interactable = unlocked && !(adUnderWay && adUnderWay());
  if (lockIcon) lockIcon->SetActive(!unlocked);
  if (!unlocked) {
    SetText(upgradeCostText, Localize(lockedText, GetScene().prefs));
    ShowPrice(PriceState::locked);
    return;
  }
  // The row is marked as seen only when another page is shown, so one that became affordable on
  // the upgrades page can still raise the dot after the player leaves it.
  if (affordable && !seen && anotherPageShown && anotherPageShown()) {
    if (Notification) Notification->Object().SetActive(true);
    seen = true;
  }
  // The advertisement offer reads the same in both languages.
  SetText(upgradeCostText, "$" + FormatGeneral(cost) + (affordable ? "" : " or WATCH AD"));
  ShowPrice(affordable ? PriceState::affordable : PriceState::tooDear);
}

void Upgrade::ShowPrice(PriceState state) {
  if (priceTag) priceTag->color = priceColors[static_cast<std::size_t>(state)];
}

void Upgrade::Buy() {
  if (!GameManager || GameManager->level < requiredLevel) return;
  // Without the money the row is offered for a rewarded advertisement; the purchase then comes, if at
  // all, through WatchReward.
  if (!(GameManager->money >= cost)) {
    const double now = GetScene().Time();
    // A purchase at 10.0 s that runs the money out sets this to 10.5; a tap at 10.3 moves it to
    // 10.8, and a tap at 10.9 gets the offer.
    if (now < _offerTakesTapsAt) {
      // Still the burst that ran the money out: each such tap waits the offer out again.
      _offerTakesTapsAt = now + kOfferSettle;
      return;
    }
    if (offerForAd) offerForAd();
    return;
  }
  GameManager->Spend(cost);
  Grant();
  // Grant has already raised the price, so this compares the remaining money with the next level's
  // cost. No wait starts while the player can still pay.
  if (!(GameManager->money >= cost)) _offerTakesTapsAt = GetScene().Time() + kOfferSettle;
}

void Upgrade::WatchReward() {
  if (!GameManager || GameManager->level < requiredLevel) return;
  Grant();
}

void Upgrade::Grant() {
  Scene& scene = GetScene();
  seen = false;
  level += 1;
  GameManager->stats.upgradesBought += 1;
  if (upg == WhatUpgrade::perSecond)
    GameManager->clickPowerPerSec += clickPower;
  else
    GameManager->clickPower += clickPower;
  // Must come before ChangeCost, which reads the level back from the preferences; otherwise the
  // row would keep its previous price.
  scene.prefs.SetInt(upgradeName[0], level);
  if (prefabParticle) SpawnAtPointer(scene, prefabParticle);
  ChangeCost();
  UpdateLevel();
  GameManager->CheckAffordUpgrades();
  if (GameManager->soundManager) GameManager->soundManager->Play("buy");
}

}  // namespace plk
