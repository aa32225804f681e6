#include "scene/Builders.h"
#include "services/SocialHandler.h"

namespace plk::sceneui {

void BuildPromotionWindow(Ui& base, GameObject& canvasRoot) {
  SheetWindow window = BuildSheetWindow(base, canvasRoot, "PromotionWindow");
  Ui ui = base.For("PromotionWindow", *window.window);
  SocialHandler& promo = window.window->AddComponent<SocialHandler>();
  promo.anim = window.animator;
  promo.storePageUrl = ui.content().rateUsUrl;
  promo.moreGamesUrl = ui.content().moreGamesUrl;
  promo.siblingGameUrl = ui.content().siblingGameUrl;
  window.title->text = ui.Say("promo_title");
  window.close->AddListener([&promo] { promo.CloseUI(); });

  Text& note = ui.Label(*window.sheet, "Note");
  note.text = ui.Say("promo_note");
  Image& star = ui.Icon(*window.sheet, "Star", "star");
  star.shadow = true;

  Button& rate = PillButton(ui, *window.sheet, "RateUs", "", [&promo] { promo.OpenGoogle(); });
  promo.rateUs_text = rate.Object().GetComponentInChildren<Text>();
  Button& more = PillButton(ui, *window.sheet, "MoreGames", "", [&promo] { promo.OpenMoreGames(); });
  promo.facebook_text = more.Object().GetComponentInChildren<Text>();
  Button& sibling =
      PillButton(ui, *window.sheet, "Sibling", ui.Say("promo_sibling"), [&promo] { promo.OpenVorblyClicker(); });
  // A link without an address is not offered.
  rate.Object().SetActive(!promo.storePageUrl.empty());
  more.Object().SetActive(!promo.moreGamesUrl.empty());
  sibling.Object().SetActive(!promo.siblingGameUrl.empty());
  promo.rateUs_s = ui.content().TextPair("promo_rate");
  promo.facebook_s = ui.content().TextPair("promo_more_games");
  promo.rateUs_text->text = ui.Say("promo_rate");
  promo.facebook_text->text = ui.Say("promo_more_games");
}

}  // namespace plk::sceneui
