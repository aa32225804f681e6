#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class GameObject;

// The privacy window of the first runs: it stays until the player accepts the policy, which is
// remembered under "PrivacyPolicy" and lets the first-run guide begin.
class PrivacyPolicyUI : public Component {
 public:
  // The window's whole canvas, hidden once it has closed.
  GameObject* PrivacyPolicyCanvas = nullptr;

  static constexpr float kHideAfterCloseSeconds = 2;

  void OpenUI();
  void CloseUI();
  void TurnOff();
  void Accept();
  void OpenPolicy();
  bool IsOpen() const;

  void Start() override;
};

}  // namespace plk
