#include <algorithm>
#include <memory>

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/Format.h"
#include "platform/core/GridLayout.h"
#include "platform/core/RectMask.h"
#include "scene/Builders.h"
#include "shop/DealObject.h"
#include "shop/DealsContainer.h"
#include "shop/DealsListWatch.h"
#include "ui/PanelHandler.h"
#include "ui/ShortNotice.h"

namespace plk::sceneui {

namespace {
// The sponsor's logo fills this share of its tile.
constexpr float kLogoShare = 0.68f;
// The size of the list's small texts before the bars' scale.
constexpr float kSmallText = 26;

// One offer: the sponsor's logo, name and what the deal gives on the left, the price and the sign button
// on the right. The list's grid places it. Offers are numbered as they arrive, so a new one never takes
// the name of one still waiting.
Prefab DealRow(Ui& ui, Prefab effect) {
  auto arrived = std::make_shared<int>(0);
  return ui.Template([&scene = ui.scene(), &content = ui.content(), effect,
                      arrived](GameObject& parent) -> GameObject& {
    Ui list = Ui(scene, content).For("InboxPage", parent, "DealsPage/List/Content");
    const Look& offer = list.LookOf(parent, "Offer");
    GameObject& row = list.Node(parent, "Offer" + std::to_string((*arrived)++), offer);
    Ui made = list.For("InboxPage", row, "DealsPage/List/Content/Offer");
    made.Fill(row);
    DealObject& deal = row.AddComponent<DealObject>();
    deal.prefabParticle = effect;

    GameObject& tile = made.Node(row, "LogoTile");
    made.Fill(tile);
    tile.AddComponent<RectMask>();
    // The mask carries the logo too but is not drawn: the tile's clip frames the logo.
    Look mask = made.LookOf(row, "LogoTile");
    mask.position = {0, 0};
    deal.mask = &made.Icon(tile, "Mask", "", mask);
    deal.mask->color = Color{255, 255, 255, 0};
    Look logo = mask;
    logo.size = mask.size * kLogoShare;
    deal.logo = &made.Icon(tile, "Logo", "", logo);
    deal.logo->color = made.C("white");

    deal.nameText = &made.Label(row, "Name", {.bold = true, .align = Text::Align::Start});
    // The list is drawn at the bars' scale on tall screens; the description grows to keep its size,
    // never smaller than its entry.
    Look descriptionLook = made.LookOf(row, "Description");
    descriptionLook.fontSize = std::max(descriptionLook.fontSize, kSmallText / kBarScale.On(scene.screen));
    Text& description = made.Label(row, "Description", descriptionLook, {.align = Text::Align::Start});
    description.wrap = true;
    description.maxLines = 2;
    description.vertical = Text::Align::Start;
    deal.descriptionText = &description;

    deal.costText = &made.Label(row, "Price", {.bold = true});
    GameObject& sign = made.Node(row, "Sign");
    made.Fill(sign);
    deal.b = &made.Press(sign, [&deal] { deal.SignDeal(); });
    SayWhyWhenRefused(*deal.b, [&deal, &scene, &content] {
      if (deal.GameManager && deal.GameManager->money >= deal.cost) return std::string();
      return SayNow(scene, content, "notice_money") + "$" + FormatGeneral(deal.cost);
    });
    made.Label(sign, "Text", {.bold = true}).text = made.Say("deals_sign");
    return row;
  });
}
}  // namespace

void BuildDealsPage(Ui& base, GameObject& inboxPage, PanelHandler& panels) {
  Ui ui = base.For("InboxPage", inboxPage);
  GameObject& holder = ui.Stretched(inboxPage, "DealsPage");
  holder.SetTag(tags::kDeals);
  DealsContainer& deals = holder.AddComponent<DealsContainer>();
  deals.deals = ui.content().deals;
  deals.Notification = panels.Notification;
  deals.timer = ui.content().TextPair("deals_next_offer");
  // From the top of the page's band, under the status card.
  Look countdownLook = ui.LookOf(holder, "Countdown");
  countdownLook.position.y -= Insets(ui.scene()).top;
  Text& countdown = ui.Label(holder, "Countdown", countdownLook, {.bold = true});
  deals.timer_text = &countdown;

  GameObject& empty = ui.Node(holder, "Empty");
  ui.Fill(empty);
  ui.Icon(empty, "Icon", "envelope");
  ui.Label(empty, "Title", {.bold = true}).text = ui.Say("deals_empty_title");
  Text& hint = ui.Label(empty, "Hint");
  hint.text = ui.Say("deals_empty_hint");
  hint.wrap = true;
  hint.maxLines = 2;

  GameObject& view = ui.Stretched(holder, "List");
  GameObject& list = ui.Stretched(view, "Content");
  GridLayout& grid = ScrollingList(ui, view, list, "Offer");
  deals.Content = &list;
  deals.dealPrefab = DealRow(ui, BurstEffect(ui, "DealBurst", {"sky", "coral", "gold", "white"}));

  DealsListWatch& watch = view.AddComponent<DealsListWatch>();
  watch.deals = &deals;
  watch.grid = &grid;
  watch.view = &view;
  watch.empty = &empty;
}

}  // namespace plk::sceneui
