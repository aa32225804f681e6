/*
 * Builds the achievement card on a canvas of its own and hands its icon, caption, title and card
 * object to the toast component, which gets the finished parts by pointer.
 */
#include "platform/core/Canvas.h"
#include "platform/core/Text.h"
#include "scene/Builders.h"
#include "ui/AchievementToast.h"

namespace plk::sceneui {

namespace {
// Over the windows and the short notice, under the save notice.
constexpr int kToastLayer = 92;
}  // namespace

AchievementToast& BuildAchievementToast(Ui& base, GameObject& canvasRoot) {
  GameObject& layer = base.Stretched(canvasRoot, "AchievementToast");
  Ui ui = base.For("AchievementToast", layer);
  layer.AddComponent<Canvas>().sortingOrder = kToastLayer;
  AchievementToast& toast = layer.AddComponent<AchievementToast>();
  Look place = ui.LookOf(layer, "Card");
  // Moves a copy of the card's look down by the screen's top inset, before the node is made from
  // it.
  place.position.y -= Insets(ui.scene()).top;
  GameObject& card = ui.Node(layer, "Card", place);
  ui.Fill(card);
  ui.Fill(ui.Node(card, "Edge"));
  GameObject& badge = ui.Node(card, "Badge");
  ui.Fill(badge);
  toast.icon = &ui.Icon(badge, "Icon", "trophy");
  toast.caption = &ui.Label(card, "Caption", {.align = Text::Align::Start});
  toast.caption->shrinkToFit = true;
  toast.title = &ui.Label(card, "Title", {.bold = true, .align = Text::Align::Start});
  toast.title->shrinkToFit = true;
  toast.card = &card;
  // Only the card starts hidden; the layer holding the component stays active.
  card.SetActive(false);
  return toast;
}

}  // namespace plk::sceneui
