#pragma once

#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"

namespace plk {

class SaveScript;
class Text;

// The flying-bonus spawner and its window: now and then sends a bonus icon across the screen, and when
// the player catches one offers its sum, or five times the sum for watching an advertisement.
class BonusHandler : public Component {
 public:
  Prefab BonusPrefab;
  float timeInSec = 0;
  Text* get_text = nullptr;
  Text* button_upper_text = nullptr;
  Text* earn_text = nullptr;
  Text* earn_ad_text = nullptr;
  LocalizedText get_s;
  LocalizedText button_upper_s;
  SaveScript* GameManager = nullptr;
  float newBonus = 0;

  // Seconds between two icons, both ends included.
  static constexpr int kMinDelay = 50;
  static constexpr int kMaxDelay = 299;
  // Icons start at the left edge and head for the right one, at heights drawn from this range.
  static constexpr float kStartX = -1000;
  static constexpr float kEndX = 1000;
  static constexpr int kMinY = -800;
  static constexpr int kMaxY = 799;
  static constexpr float kAdvertisementFactor = 5;

  void SpawnBonus();
  void UpdateUI(float bonus);
  void WithoutAD();
  void AfterAD();
  void CloseUI();

  void Start() override;
  // A caught bonus whose window is still open is paid (its plain sum) and saved at quitting or a reload.
  void OnApplicationQuit() override;

 private:
  void ScheduleNext();
};

}  // namespace plk
