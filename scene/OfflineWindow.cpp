/*
 * Builds the offline earnings component and its reward window, then joins them by giving the
 * component the window's animator and texts. The take button gets its listener here; the ad button
 * gets none and is returned beside the component for the caller.
 */
#include "game/SaveScript.h"
#include "income/OfflineEarnings.h"
#include "platform/core/Animator.h"
#include "scene/Builders.h"

namespace plk::sceneui {

AdOffer<OfflineEarnings> BuildOfflineEarnings(Ui& ui, GameObject& canvasRoot) {
  // The component lives apart from its window, so hiding the window can never stop its stamps.
  OfflineEarnings& offline = ui.Holder(canvasRoot, "OfflineEarnings").AddComponent<OfflineEarnings>();
  offline.API_URL = ui.content().timeApiUrl;
  offline.offlineMaxSeconds = ui.content().offlineMaxSeconds;
  offline.OfflineEarnings_s = ui.content().TextPair("offline_title");
  offline.Since_s = ui.content().TextPair("offline_since");
  offline.AwayFor_s = ui.content().TextPair("offline_away_for");
  offline.WithAD_s = ui.content().TextPair("offline_with_ad");

  RewardWindow window = BuildRewardWindow(ui, canvasRoot,
                                          {.name = "OfflineWindow",
                                           .buttonPrefix = "Offline",
                                           .noteName = "Since",
                                           .picture = "coin",
                                           .pictureColour = "gold"});
  // Pays what the window shows, then closes.
  window.take->AddListener([&offline] {
    // Payment comes before closing. Without a GameManager, which is not set in this function, the
    // tap just closes the window.
    if (offline.GameManager) offline.GameManager->WithdrawMoney(1);
    offline.CloseUI();
  });
  // From here the component holds plain pointers into the window, so the window's objects must
  // exist whenever it writes to them.
  offline.OfflineEarningsUI = window.animator;
  offline.OfflineEarnings_text = window.title;
  offline.Since_text = window.note;
  window.note->shrinkToFit = true;
  offline.Salary_text = window.amount;
  offline.SalaryWithAD_text = window.amountWithAd;
  offline.WithAD_text = window.withAdCaption;
  window.takeCaption->text = ui.Say("offline_take");
  return {&offline, window.withAd};
}

}  // namespace plk::sceneui
