#include "income/eCPM.h"

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
constexpr float kHoldSeconds = 3;
constexpr float kDrainStepSeconds = 0.2f;
constexpr float kRateStep = 0.1f;
constexpr float kRateFloor = 0.5f;
constexpr float kThresholdGrowth = 1.25f;
}  // namespace

void eCPM::Start() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  ps = GetScene().ComponentWithTag<ParticleSystem>(tags::kHomeParticles);
}

void eCPM::Click() {
  isCounting = true;
  if (ps && !ps->IsPlaying()) ps->Play();
  timer = kHoldSeconds;
  clicks += 1;
  if (clicks < toNext) return;
  clicks = 1;
  if (GameManager) GameManager->eCPM += kRateStep;
  if (GameManager) GameManager->stats.heatPeaks += 1;
  toNext = RoundHalfEven(toNext * kThresholdGrowth);
}

void eCPM::Handler() {
  if (progressBar) progressBar->transform.localScale = {clicks / toNext, 1, 0};
  // A player watching an advertisement cannot tap; the meter holds until the spot is closed.
  if (GetScene().FindWithTag(tags::kAdSpot)) return;
  if (isCounting) timer -= static_cast<float>(GetScene().DeltaTime());
  if (timer > 0) return;
  clicks -= 1;
  timer = kDrainStepSeconds;
  if (ps && ps->IsPlaying()) ps->Stop();
  if (clicks > 0) return;
  // Steps of 0.1 added and taken away in single precision drift: after a few dozen steps up the rate
  // comes down to a hair above the floor. Only a rate a half step above the floor steps down, and the
  // last step lands on the floor exactly.
  if (GameManager && GameManager->eCPM > kRateFloor + kRateStep / 2) {
    toNext = RoundHalfEven(toNext / kThresholdGrowth);
    clicks = toNext;
    GameManager->eCPM -= kRateStep;
    if (GameManager->eCPM < kRateFloor + kRateStep / 2) GameManager->eCPM = kRateFloor;
  } else {
    isCounting = false;
  }
}

}  // namespace plk
