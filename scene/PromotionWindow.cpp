/*
 * Creates the promotion sheet: a note, a star and three pill buttons that call a SocialHandler
 * holding the target addresses. The first two buttons also leave their caption texts and text
 * pairs in the handler; the sibling button gets a fixed caption at once.
 */
#include "scene/Builders.h"
#include "services/SocialHandler.h"

namespace plk::sceneui {

void BuildPromotionWindow(Ui& ui, GameObject& canvasRoot) {
  constexpr Vec2 kSheet{900, 960};
  SheetWindow window = BuildSheetWindow(ui, canvasRoot, "PromotionWindow", kSheet);
  SocialHandler& promo = window.window->AddComponent<SocialHandler>();
  promo.anim = window.animator;
  promo.storePageUrl = ui.content().rateUsUrl;
  promo.moreGamesUrl = ui.content().moreGamesUrl;
  promo.siblingGameUrl = ui.content().siblingGameUrl;
  window.title->text = ui.Say("promo_title");
  window.close->AddListener([&promo] { promo.CloseUI(); });

  Text& note = ui.Label(*window.sheet, "Note", {0, 300}, {800, 50}, 32, false, ui.C("muted"));
  note.text = ui.Say("promo_note");
  Image& star = ui.Icon(*window.sheet, "Star", "star", {0, 150}, 170, ui.C("gold"));
  star.shadow = true;

  Button& rate = PillButton(ui, *window.sheet, "RateUs", {0, -40}, {700, 120}, ui.C("coral"), "",
                            [&promo] { promo.OpenGoogle(); });
  // PillButton returns the button, not its caption, so the text is looked up among the button's
  // children. The captions are filled in further down, after both pointers are set.
  promo.rateUs_text = rate.Object().GetComponentInChildren<Text>();
  Button& more = PillButton(ui, *window.sheet, "MoreGames", {0, -190}, {700, 120}, ui.C("sky"), "",
                            [&promo] { promo.OpenMoreGames(); });
  // facebook_text and facebook_s carry the more-games caption.
  promo.facebook_text = more.Object().GetComponentInChildren<Text>();
  PillButton(ui, *window.sheet, "Sibling", {0, -340}, {700, 120}, ui.C("mint"), ui.Say("promo_sibling"),
             [&promo] { promo.OpenVorblyClicker(); });
  promo.rateUs_s = ui.content().TextPair("promo_rate");
  promo.facebook_s = ui.content().TextPair("promo_more_games");
  promo.rateUs_text->text = ui.Say("promo_rate");
  promo.facebook_text->text = ui.Say("promo_more_games");
}

}  // namespace plk::sceneui
