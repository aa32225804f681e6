#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"
#include "shop/UpgradeRow.h"

namespace plk {

class AdMobManagerExtension;
class Button;
class Image;
class PanelHandler;
class SaveScript;
class Text;

// One row of the upgrades page: each purchase raises the tap or per-second power by a fixed gain, at a
// price that grows with the row's level. The level is stored in the preferences under the English title.
class Upgrade : public Component {
 public:
  std::int32_t level = 0;
  std::int32_t requiredLevel = 1;
  // The base price until the row starts, the current price after.
  float cost = 1000;
  float clickPower = 10;
  LocalizedText upgradeName;
  LocalizedText givesText;
  LocalizedText lockedText;
  LocalizedText givesPSText{"views per second", "co sekundę"};
  SaveScript* GameManager = nullptr;
  // 0: the buy button; 1: a second button, hidden when the row starts.
  std::array<Button*, 2> b{};
  Text* upgradeNameText = nullptr;
  Text* upgradeLevelText = nullptr;
  Text* upgradeGivesText = nullptr;
  Text* upgradeCostText = nullptr;
  // The dot on the upgrades button, shared by every row.
  Image* Notification = nullptr;
  WhatUpgrade upg = WhatUpgrade::perClick;
  float minCost = 0;
  // The navigation and the reward flows, handed over by the scene; the row asks them through the
  // three calls below.
  PanelHandler* panelHandler = nullptr;
  AdMobManagerExtension* am = nullptr;
  // Set by the scene: whether a page other than the upgrades page is shown (the dot is raised only
  // then), whether the advertisement of the buy button is under way (it stays disabled until that
  // closes), and the offer of this row for an advertisement when the player cannot pay.
  std::function<bool()> anotherPageShown;
  std::function<bool()> adUnderWay;
  std::function<void()> offerForAd;
  // The dot was raised for this row since its last purchase.
  bool seen = false;
  Prefab prefabParticle;
  // The price tag behind the cost label, coloured by the row's state (`priceColors` in this order). Scoped,
  // so its names cannot hide a local of the same name.
  Image* priceTag = nullptr;
  enum class PriceState { affordable, tooDear, locked };
  std::array<Color, 3> priceColors{};
  // Shown while the row is locked.
  GameObject* lockIcon = nullptr;

  void UpdateLanguage();
  void ChangeCost();
  void UpdateLevel();
  void TurnOff(bool state);
  void CheckAfford();
  void Buy();
  void WatchReward();

  void Start() override;

 private:
  // A purchase, paid or free: the gain, the stored level, the effect and the refresh of every row.
  void Grant();
  void ShowPrice(PriceState state);

  // A row whose own purchase has just turned it into the advertisement offer does not take the rest of
  // the burst of taps: the offer starts only after the row was left alone this long, so watching an
  // advertisement is always a deliberate tap.
  static constexpr double kOfferSettle = 0.5;
  double _offerTakesTapsAt = 0;
};

}  // namespace plk
