/*
 * Launches bonus icons on a timer that renews itself, and pays out the sum of a caught one.
 * UpdateUI receives that sum and keeps it in newBonus until WithoutAD, AfterAD or
 * OnApplicationQuit adds it to the money, so it has to run before any of them.
 */
#include "income/BonusHandler.h"

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/WordNotation.h"
#include "income/FlyingBonus.h"
#include "platform/core/Animator.h"
#include "platform/core/Text.h"

namespace plk {

void BonusHandler::Start() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  ScheduleNext();
}

void BonusHandler::ScheduleNext() {
  // Drawn afresh for each icon, so the gaps vary between 50 and 299 whole seconds.
  timeInSec = static_cast<float>(GetScene().random.Range(kMinDelay, kMaxDelay));
  Invoke("SpawnBonus", timeInSec, [this] { SpawnBonus(); });
}

void BonusHandler::SpawnBonus() {
  Scene& scene = GetScene();
  scene.log.Info("spawned bonus");
  if (BonusPrefab) {
    float y1 = static_cast<float>(scene.random.Range(kMinY, kMaxY));
    GameObject& icon = scene.Instantiate(BonusPrefab, &Object(), {kStartX, y1, 0});
    // A second height, drawn apart from the first, makes the flight slant: from -300 to 500, say.
    float y2 = static_cast<float>(scene.random.Range(kMinY, kMaxY));
    if (auto* flying = icon.GetComponent<FlyingBonus>()) flying->destination = {kEndX, y2};
  }
  // Icons never wait for each other: the next one is on its way whatever happens to this one.
  ScheduleNext();
}

void BonusHandler::UpdateUI(float bonus) {
  newBonus = bonus;
  const PlayerPrefs& prefs = GetScene().prefs;
  if (get_text) get_text->text = Localize(get_s, prefs);
  if (button_upper_text) button_upper_text->text = Localize(button_upper_s, prefs);
  // The same figures as the revenue and offline windows, so the five-times offer reads true.
  const AmountAndMultiple shown = CashWithMultiple(bonus, kAdvertisementFactor);
  if (earn_text) earn_text->text = "$" + shown.amount;
  if (earn_ad_text) earn_ad_text->text = "$" + shown.multiple;
}

void BonusHandler::WithoutAD() {
  if (GameManager) GameManager->money += newBonus;
  if (GameManager) GameManager->stats.bonusesCaught += 1;
  PlayMoneyBurstAtPointer(GetScene());
  CloseUI();
}

void BonusHandler::AfterAD() {
  // Pays from the exact sum, not from the rounded figure on the button: 12344 is shown as $12.34K
  // and $61.70K but adds 61720.
  if (GameManager) GameManager->money += newBonus * kAdvertisementFactor;
  if (GameManager) GameManager->stats.bonusesCaught += 1;
  PlayMoneyBurstAtPointer(GetScene());
  CloseUI();
}

void BonusHandler::CloseUI() {
  if (auto* animator = GetScene().ComponentWithTag<Animator>(tags::kBonusUi))
    animator->SetBool("isOpened", false);
}

void BonusHandler::OnApplicationQuit() {
  auto* animator = GetScene().ComponentWithTag<Animator>(tags::kBonusUi);
  // The open flag marks a sum still owed. Both payout methods close the window, so a bonus already
  // taken is not paid again here.
  if (!animator || !animator->GetBool("isOpened") || !GameManager) return;
  GameManager->money += newBonus;
  newBonus = 0;
  CloseUI();
  GameManager->Save();
}

}  // namespace plk
