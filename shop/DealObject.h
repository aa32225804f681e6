#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"
#include "shop/Deal.h"

namespace plk {

class Button;
class Image;
class SaveScript;
class Text;

// One waiting sponsor offer in the deals list: priced from the player's power when it appears, signed
// with its button for money, and gone once signed.
class DealObject : public Component {
 public:
  Button* b = nullptr;
  Deal::Type type = Deal::Type::FollowerEveryClick;
  float deal = 0;
  float cost = 0;
  LocalizedText name;
  // Sprite name of the sponsor's logo.
  std::string logo_s;
  SaveScript* GameManager = nullptr;
  Text* costText = nullptr;
  Text* nameText = nullptr;
  Text* descriptionText = nullptr;
  Image* mask = nullptr;
  Image* logo = nullptr;
  Prefab prefabParticle;

  void SetDeal();
  // The benefit sentence in a language (0 English, 1 Polish); empty for any other index.
  std::string description(std::int32_t language) const;
  void SignDeal();
  void DealBenefits();

  void Awake() override;
  void Update() override;
};

}  // namespace plk
