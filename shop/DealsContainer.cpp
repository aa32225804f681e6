#include "shop/DealsContainer.h"

#include <algorithm>

#include "game/Tags.h"
#include "platform/base/Format.h"
#include "platform/base/Math.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "shop/DealObject.h"

namespace plk {

namespace {
// The first offer comes soon after the start, later ones every few minutes (whole seconds, both ends).
constexpr int kFirstOfferMin = 5;
constexpr int kFirstOfferMax = 9;
constexpr int kNextOfferMin = 120;
constexpr int kNextOfferMax = 299;
constexpr std::size_t kMaxWaitingOffers = 8;
}  // namespace

void DealsContainer::Start() {
  timeInSec = static_cast<float>(GetScene().random.Range(kFirstOfferMin, kFirstOfferMax));
}

void DealsContainer::CheckTime() {
  if (timeInSec <= 0) {
    timeInSec = static_cast<float>(GetScene().random.Range(kNextOfferMin, kNextOfferMax));
    AddDeal();
    return;
  }
  if (timer_text) {
    timer_text->Object().SetActive(true);
    timer_text->text = Localize(timer, GetScene().prefs) + FormatGeneral(RoundHalfEven(timeInSec)) + "s";
  }
  // No offer arrives behind an advertisement.
  if (!GetScene().FindWithTag(tags::kAdSpot)) timeInSec -= static_cast<float>(GetScene().DeltaTime());
}

void DealsContainer::AddDeal() {
  // A full list skips this offer; the timer goes on regardless.
  if (listOfDeals.size() >= kMaxWaitingOffers || deals.empty() || !dealPrefab) return;
  Scene& scene = GetScene();
  const Deal& offer = deals[scene.random.Range(0, static_cast<int>(deals.size()) - 1)];
  GameObject& row = scene.Instantiate(dealPrefab, Content, {0, 0, 0});
  auto* d = row.GetComponent<DealObject>();
  if (!d) return;
  d->type = offer.type;
  d->deal = offer.deal;
  d->cost = offer.cost;
  d->name = offer.name;
  d->logo_s = offer.logo;
  listOfDeals.push_back(d);
  d->SetDeal();
  if (Notification) Notification->Object().SetActive(true);
}

void DealsContainer::DeleteFromList(DealObject* d) {
  listOfDeals.erase(std::remove(listOfDeals.begin(), listOfDeals.end(), d), listOfDeals.end());
}

}  // namespace plk
