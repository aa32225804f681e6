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
  Button& sibling = PillButton(ui, *window.sheet, "Sibling", ui.Say("promo_sibling"),
                               [&promo] { promo.OpenVorblyClicker(); });
  // A link without an address is not offered: the others close up in the places from the top, and the
  // sheet, still centred, loses the room of each one missing.
  GameObject* buttons[] = {&rate.Object(), &more.Object(), &sibling.Object()};
  const bool offered[] = {!promo.storePageUrl.empty(), !promo.moreGamesUrl.empty(),
                          !promo.siblingGameUrl.empty()};
  float places[3];
  for (int i = 0; i < 3; ++i) places[i] = buttons[i]->transform.localPosition.y;
  int shown = 0;
  for (int i = 0; i < 3; ++i) {
    buttons[i]->SetActive(offered[i]);
    if (offered[i]) buttons[i]->transform.localPosition.y = places[shown++];
  }
  if (shown < 3) {
    const float room = (places[0] - places[2]) / 2 * static_cast<float>(3 - shown);
    RectTransform& sheet = window.sheet->transform;
    sheet.sizeDelta.y -= room;
    // What is placed from the centre keeps its distance from the top, which came down by half the room.
    for (const auto& child : window.sheet->Children())
      if (child->transform.anchorMin.y == 0.5f) child->transform.localPosition.y -= room / 2;
  }
  promo.rateUs_s = ui.content().TextPair("promo_rate");
  promo.facebook_s = ui.content().TextPair("promo_more_games");
  promo.rateUs_text->text = ui.Say("promo_rate");
  promo.facebook_text->text = ui.Say("promo_more_games");
}

}  // namespace plk::sceneui
