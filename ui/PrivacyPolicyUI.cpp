/*
 * Shows the privacy window at start until acceptance is stored, and hides its canvas a while after
 * closing. The animator's "isOpened" flag is the open state; the canvas is switched separately, so
 * it stays active while the window closes.
 */
#include "ui/PrivacyPolicyUI.h"

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "ui/PolicyReader.h"

namespace plk {

void PrivacyPolicyUI::Start() {
  if (GetScene().prefs.GetInt("PrivacyPolicy", 0) != 0)
    CloseUI();
  else
    OpenUI();
}

void PrivacyPolicyUI::OpenUI() {
  // A close less than kHideAfterCloseSeconds ago still has its TurnOff waiting, which would hide
  // the window just reopened.
  CancelInvoke("TurnOff");
  if (PrivacyPolicyCanvas) PrivacyPolicyCanvas->SetActive(true);
  if (auto* animator = GetComponent<Animator>()) animator->SetBool("isOpened", true);
}

void PrivacyPolicyUI::CloseUI() {
  if (auto* animator = GetComponent<Animator>()) animator->SetBool("isOpened", false);
  // Delayed because hiding the canvas at once would cut off the closing animation.
  Invoke("TurnOff", kHideAfterCloseSeconds, [this] { TurnOff(); });
}

void PrivacyPolicyUI::TurnOff() {
  if (PrivacyPolicyCanvas) PrivacyPolicyCanvas->SetActive(false);
}

void PrivacyPolicyUI::Accept() {
  CloseUI();
  GetScene().prefs.SetInt("PrivacyPolicy", 1);
}

void PrivacyPolicyUI::OpenPolicy() {
  // Read in the game; the reader opens the same page through the desktop.
  ReadPolicy(*this);
}

bool PrivacyPolicyUI::IsOpen() const {
  auto* animator = GetComponent<Animator>();
  return animator && animator->GetBool("isOpened");
}

}  // namespace plk
