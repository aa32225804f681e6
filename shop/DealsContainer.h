#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"
#include "shop/Deal.h"

namespace plk {

class DealObject;
class Image;
class Text;

// The sponsorship deals list of the inbox page: a countdown that brings a new offer from the catalogue
// every few minutes, up to eight waiting offers. Nothing of it is saved; each run starts afresh.
class DealsContainer : public Component {
 public:
  std::vector<Deal> deals;
  // Parent of the offer rows.
  GameObject* Content = nullptr;
  Prefab dealPrefab;
  // The waiting offers, oldest first.
  std::vector<DealObject*> listOfDeals;
  // The dot on the deals button.
  Image* Notification = nullptr;
  Text* timer_text = nullptr;
  // The words before the countdown number.
  LocalizedText timer;
  float timeInSec = 0;

  void CheckTime();
  void AddDeal();
  void DeleteFromList(DealObject* d);

  void Start() override;
  void Update() override { CheckTime(); }
};

}  // namespace plk
