#include "game/SaveScript.h"
#include "income/OfflineEarnings.h"
#include "platform/Animator.h"
#include "scene/Builders.h"

namespace plk::sceneui {

void BuildOfflineEarnings(Ui& ui, GameObject& canvasRoot) {
  // The component lives apart from its window, so hiding the window can never stop its stamps.
  OfflineEarnings& offline =
      ui.Node(canvasRoot, "OfflineEarnings", {0, 0}, {0, 0}).AddComponent<OfflineEarnings>();
  offline.API_URL = ui.content().timeApiUrl;
  offline.OfflineEarnings_s = ui.content().TextPair("offline_title");
  offline.Since_s = ui.content().TextPair("offline_since");
  offline.WithAD_s = ui.content().TextPair("offline_with_ad");

  GameObject& window = ui.Stretched(canvasRoot, "OfflineWindow");
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet", {0, -220}, {960, 820});
  ui.Fill(sheet, ui.C("raised"), 32);
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = Animator::WindowStyle::ScaleIn;
  animator.windowSeconds = 0.3f;
  animator.sheet = &sheet;
  offline.OfflineEarningsUI = &animator;

  offline.OfflineEarnings_text = &ui.Label(sheet, "Title", {0, 330}, {880, 70}, 54, true, ui.C("white"));
  offline.Since_text = &ui.Label(sheet, "Since", {0, 262}, {880, 44}, 30, false, ui.C("muted"));
  ui.Icon(sheet, "Coin", "coin", {0, 120}, 170, ui.C("gold"));
  offline.Salary_text = &ui.Label(sheet, "Amount", {-230, -70}, {420, 80}, 60, true, ui.C("gold"));
  offline.SalaryWithAD_text = &ui.Label(sheet, "AmountWithAd", {230, -70}, {420, 80}, 60, true, ui.C("mint"));

  GameObject& take = ui.Node(sheet, "OfflineTake", {-230, -250}, {400, 120});
  ui.Fill(take, ui.C("coral"), 60).outlineWidth = 5;
  // Pays what the window shows, then closes.
  ui.Press(take, [&offline] {
    if (offline.GameManager) offline.GameManager->WithdrawMoney(1);
    offline.CloseUI();
  });
  ui.Label(take, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white")).text = ui.Say("offline_take");

  GameObject& withAd = ui.Node(sheet, "OfflineWithAd", {230, -250}, {400, 120});
  ui.Fill(withAd, ui.C("coral"), 60);
  // Advertisements arrive with the advertising feature; the button shows its offer but waits until then.
  ui.Press(withAd, [] {}).interactable = false;
  offline.WithAD_text = &ui.Label(withAd, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
}

}  // namespace plk::sceneui
