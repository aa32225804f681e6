#include "income/FloatingText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/SaveScript.h"
#include "game/WordNotation.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void FloatingText::Start() {
  GameManager = GetScene().FindObjectOfType<SaveScript>();
  if (auto* label = GetComponent<Text>(); label && GameManager)
    label->text = "+" + WordNotation(GameManager->clickPower, false) + " views";
  GetScene().Destroy(Object(), DestroyTime);
  // A stream of its own: how the texts look never shifts the game's draws.
  Random look(GetScene().NewStreamSeed());
  rise = look.Range(riseLowest, riseHighest);
  _drift = look.Range(-driftWidest, driftWidest);
  if (GameObject* parent = Object().Parent()) {
    std::vector<GameObject*> alive;
    for (const auto& child : parent->Children())
      if (child->ActiveSelf() && child->GetComponent<FloatingText>()) alive.push_back(child.get());
    // Hidden at once; each goes on its own timer as usual.
    for (std::size_t i = 0; i + kMostAlive < alive.size(); ++i) alive[i]->SetActive(false);
  }
}

void FloatingText::Update() {
  // Rise with an ease-out and fade over the second half of its life.
  _age += static_cast<float>(GetScene().DeltaTime());
  float t = DestroyTime > 0 ? std::min(1.f, _age / DestroyTime) : 1.f;
  float eased = 1 - (1 - t) * (1 - t);
  // With reduced motion it stays where it appeared and only fades.
  if (GetScene().reducedMotion) eased = 0;
  Object().visual.animOffset = {_drift * eased, rise * eased};
  Object().visual.alpha = t < 0.5f ? 1.f : 1 - (t - 0.5f) * 2;
}

}  // namespace plk
