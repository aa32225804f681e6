/*
 * Runs one sponsor offer on the deals page, from its price to its effect. SetDeal draws the price
 * and fills the widgets, so the type, amount, name and logo must be set before it is called.
 * Update keeps the button in step with the money, and SignDeal takes the price and hands over to
 * DealBenefits, which applies the effect and removes the row.
 */
#include "shop/DealObject.h"

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/Format.h"
#include "platform/base/Math.h"
#include "platform/core/Button.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "shop/DealsContainer.h"

namespace plk {

namespace {
// An offer's price follows the player's combined tap and per-second power, with a floor for the early
// game: r x power x 1500 above the floor, r x 500 x 1500 at or below it.
constexpr float kPowerFloor = 500;
constexpr float kPriceFactor = 1500;
// Multiplied by kPriceFactor, these bounds make the price 0.225 to 0.675 times the power. At the
// floor of 500 that is roughly 112 to 338; a power of 2000 gives 450 to 1350.
constexpr float kShareMin = 0.00015f;
constexpr float kShareMax = 0.00045f;
}  // namespace

void DealObject::Awake() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
}

void DealObject::Update() {
  if (b && GameManager) b->interactable = GameManager->money >= cost;
}

void DealObject::SetDeal() {
  Scene& scene = GetScene();
  // Without a save the power counts as 0, which prices the offer at the floor.
  float power = GameManager ? GameManager->clickPower + GameManager->clickPowerPerSec : 0;
  float r = scene.random.Range(kShareMin, kShareMax);
  float price = power > kPowerFloor ? r * power * kPriceFactor : r * kPowerFloor * kPriceFactor;
  // The rounded price is stored because Update, SignDeal and Spend all work from `cost`.
  cost = RoundHalfEven(price);
  if (costText) costText->text = "$" + FormatGeneral(cost);
  if (nameText) nameText->text = Localize(name, scene.prefs);
  if (descriptionText) descriptionText->text = description(LanguageIndex(scene.prefs));
  if (logo) logo->sprite = logo_s;
  if (mask) mask->sprite = logo_s;
}

// Language 0 is English and 1 is Polish; another language, or an unknown type, falls through to an
// empty text.
std::string DealObject::description(std::int32_t language) const {
  std::string amount = FormatGeneral(deal);
  switch (type) {
    case Deal::Type::FollowerEveryClick:
      if (language == 0) return "You earn " + amount + " followers every click for 30 seconds";
      if (language == 1) return "Dostajesz " + amount + " followersów co kliknięcie przez 30 sekund";
      break;
    case Deal::Type::WithdrawMultiplier:
      if (language == 0) return "Your next salary would be multiplied by " + amount;
      if (language == 1) return "Twoja wypłata zostanie pomnożona razy " + amount;
      break;
    case Deal::Type::AmountOfFollowers:
      if (language == 0) return "You will get +" + amount + " new followers";
      if (language == 1) return "Dostajesz " + amount + " " + "nowych followersów";
      break;
  }
  return "";
}

void DealObject::SignDeal() {
  // The money is checked again because it may have changed since Update last set the button. The
  // negated form also refuses when either number is NaN.
  if (!GameManager || !(GameManager->money >= cost)) return;
  GameManager->Spend(cost);
  GameManager->stats.dealsSigned += 1;
  DealBenefits();
  if (prefabParticle) SpawnAtPointer(GetScene(), prefabParticle);
}

void DealObject::DealBenefits() {
  Scene& scene = GetScene();
  switch (type) {
    case Deal::Type::FollowerEveryClick:
      // Each panel runs its own reset, so the bonus ends on time although this row goes at once; panels
      // made later get nothing.
      for (VideoObject* panel : scene.FindObjectsOfType<VideoObject>()) {
        panel->followersPerClick = deal;
        panel->StartCoroutine(panel->ResetFollowersPerClick());
      }
      break;
    case Deal::Type::WithdrawMultiplier:
      // The value is set, not multiplied in: signing a 2 and then a 3 leaves 3.
      if (GameManager) GameManager->multiplier = deal;
      break;
    case Deal::Type::AmountOfFollowers:
      if (GameManager) GameManager->followers += deal;
      break;
  }
  // The row leaves the container's list before its object is destroyed, while `this` still names a
  // live row.
  if (auto* container = scene.ComponentWithTag<DealsContainer>(tags::kDeals)) container->DeleteFromList(this);
  scene.Destroy(Object());
}

}  // namespace plk
