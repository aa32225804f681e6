#pragma once

#include "platform/core/Component.h"

namespace plk {

class GameObject;
class ParticleSystem;
class SaveScript;

// The heat meter of the home page: quick taps fill its bar and each full bar raises the revenue rate by
// 0.1; when tapping stops it holds for three seconds, then drains step by step back to the floor.
class eCPM : public Component {
 public:
  SaveScript* GameManager = nullptr;
  GameObject* progressBar = nullptr;
  ParticleSystem* ps = nullptr;
  float toNext = 20;
  float clicks = 0;
  float timer = 3;
  bool isCounting = false;

  void Click();
  void Handler();

  void Start() override;
  void Update() override { Handler(); }
};

}  // namespace plk
