#pragma once

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Animator;
class Button;
class SaveScript;
class Text;

// The revenue window: sometimes a withdrawal opens it instead of paying at once, offering the plain
// amount or four times the amount for watching an advertisement.
class RevenueHandler : public Component {
 public:
  Text* revenue_text = nullptr;
  Text* get_text = nullptr;
  Text* withAD_text = nullptr;
  Text* salary_text = nullptr;
  Text* salaryWithAD_text = nullptr;
  LocalizedText revenue_s;
  LocalizedText get_s;
  LocalizedText withAD_s;
  SaveScript* GameManager = nullptr;
  float salary = 0;

  void UpdateUI(float amount);
  void OpenUI();
  void CloseUI();
  void BackAndTakeWithoutAD();
  void AfterAD();

  void Start() override;
  // The views behind an open window are already cleared: quitting (or a reload) pays its plain amount
  // and saves again, so nothing shown is lost.
  void OnApplicationQuit() override;
};

}  // namespace plk
