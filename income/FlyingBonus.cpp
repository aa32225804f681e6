/*
 * Moves one bonus icon in a straight line to its destination and, when clicked, hands its sum to
 * the bonus window. The sum is fixed in Start, so powers gained during the flight don't change it.
 * The bobbing goes into the visual offset alone and never disturbs the path.
 */
#include "income/FlyingBonus.h"

#include <algorithm>
#include <cmath>

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/BonusHandler.h"
#include "platform/base/Math.h"
#include "platform/core/Animator.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"

namespace plk {

void FlyingBonus::Start() {
  Scene& scene = GetScene();
  Object().transform.localPosition.z = 0;
  if (picture && !bonus_sprites.empty())
    picture->sprite = bonus_sprites[static_cast<std::size_t>(
        scene.random.Range(0, static_cast<int>(bonus_sprites.size()) - 1))];
  // With the starting powers the sum rounds to nothing; a caught bonus always pays at least a dollar.
  if (auto* save = scene.ComponentWithTag<SaveScript>(tags::kGameManager))
    bonus = std::max(kLeastBonus, RoundHalfEven((save->clickPower + save->clickPowerPerSec) * save->eCPM));
}

void FlyingBonus::Update() {
  // The icon waits behind an advertisement, so it cannot fly past unseen.
  if (GetScene().FindWithTag(tags::kAdSpot)) return;
  CheckPos();
  // Age stands still during an advertisement too, so the bob resumes at the same phase.
  _age += static_cast<float>(GetScene().DeltaTime());
  if (bobPeriod > 0 && !GetScene().reducedMotion)
    Object().visual.animOffset = {0, bobHeight * std::sin(_age * 6.2831853f / bobPeriod)};
}

void FlyingBonus::CheckPos() {
  Vec3& at = Object().transform.localPosition;
  Vec2 p{at.x, at.y};
  float distance = Distance(p, destination);
  if (distance < kArrival) {
    GetScene().Destroy(Object());
    return;
  }
  float step = speed * static_cast<float>(GetScene().DeltaTime());
  // Covers step / distance of what is left: a step of 20 with 100 to go moves a fifth of the way.
  // A step that would overshoot lands exactly on the destination.
  p = step >= distance ? destination : p + (destination - p) * (step / distance);
  at = {p.x, p.y, 0};
}

void FlyingBonus::Click() {
  Scene& scene = GetScene();
  // The texts are filled in before the window opens, so it doesn't appear with the previous
  // bonus's figures.
  if (auto* handler = scene.FindObjectOfType<BonusHandler>()) handler->UpdateUI(bonus);
  if (auto* animator = scene.ComponentWithTag<Animator>(tags::kBonusUi)) animator->SetBool("isOpened", true);
  scene.Destroy(Object());
}

}  // namespace plk
