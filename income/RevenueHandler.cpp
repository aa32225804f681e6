/*
 * Holds one payout from the moment its window opens until it is paid. UpdateUI stores the amount
 * and opens the window; the plain handler, the advertisement handler or quitting then adds it to
 * the money. The animator's "isOpened" flag doubles as the record that the payout is still owed.
 */
#include "income/RevenueHandler.h"

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/WordNotation.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
constexpr float kAdvertisementFactor = 4;
}  // namespace

void RevenueHandler::Start() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
}

void RevenueHandler::UpdateUI(float amount) {
  salary = amount;
  const PlayerPrefs& prefs = GetScene().prefs;
  if (revenue_text) revenue_text->text = Localize(revenue_s, prefs);
  if (get_text) get_text->text = Localize(get_s, prefs);
  if (withAD_text) withAD_text->text = Localize(withAD_s, prefs);
  const AmountAndMultiple shown = CashWithMultiple(salary, kAdvertisementFactor);
  if (salary_text) salary_text->text = "$" + shown.amount;
  if (salaryWithAD_text) salaryWithAD_text->text = "$" + shown.multiple;
  OpenUI();
}

void RevenueHandler::OpenUI() {
  if (auto* animator = GetComponent<Animator>()) animator->SetBool("isOpened", true);
}

void RevenueHandler::CloseUI() {
  if (auto* animator = GetComponent<Animator>()) animator->SetBool("isOpened", false);
}

void RevenueHandler::BackAndTakeWithoutAD() {
  if (GameManager) GameManager->money += salary;
  PlayMoneyBurstAtPointer(GetScene());
  CloseUI();
}

void RevenueHandler::AfterAD() {
  // A salary of 50 adds 200 here.
  if (GameManager) GameManager->money += salary * kAdvertisementFactor;
  PlayMoneyBurstAtPointer(GetScene());
  CloseUI();
}

void RevenueHandler::OnApplicationQuit() {
  auto* animator = GetComponent<Animator>();
  // Both payout handlers close the window, so quitting after either one stops here and adds
  // nothing.
  if (!animator || !animator->GetBool("isOpened") || !GameManager) return;
  GameManager->money += salary;
  salary = 0;
  CloseUI();
  // Saving comes last so that it includes the money just added.
  GameManager->Save();
}

}  // namespace plk
