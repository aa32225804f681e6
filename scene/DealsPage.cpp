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
constexpr float kRowWidth = 1000;
constexpr float kRowHeight = 200;
constexpr float kRowGap = 20;
// Under the page title: the countdown line, then the list down to just above the bottom bar.
constexpr float kCountdownBelowTitle = 140;
constexpr float kListBelowTitle = 186;
constexpr float kLogoTile = 140;

// One offer: the sponsor's logo, name and what the deal gives on the left, the price and the sign button
// on the right. The list's grid places it. Offers are numbered as they arrive, so a new one never takes
// the name of one still waiting.
Prefab DealRow(Ui& ui, Prefab effect) {
  auto arrived = std::make_shared<int>(0);
  return [&scene = ui.scene(), &content = ui.content(), effect, arrived](GameObject& parent) -> GameObject& {
    Ui made(scene, content);
    GameObject& row =
        made.Node(parent, "Offer" + std::to_string((*arrived)++), {0, 0}, {kRowWidth, kRowHeight});
    made.Fill(row, made.C("panel"), 28);
    DealObject& deal = row.AddComponent<DealObject>();
    deal.prefabParticle = effect;

    GameObject& tile = made.Node(row, "LogoTile", {-400, 0}, {kLogoTile, kLogoTile});
    made.Fill(tile, made.C("raised"), 32);
    tile.AddComponent<RectMask>();
    // The mask carries the logo too but is not drawn: the tile's clip frames the logo.
    deal.mask = &made.Icon(tile, "Mask", "", {0, 0}, kLogoTile, Color{255, 255, 255, 0});
    deal.logo = &made.Icon(tile, "Logo", "", {0, 0}, kLogoTile * 0.68f, made.C("white"));

    deal.nameText =
        &made.Label(row, "Name", {-305, 48}, {470, 52}, 38, true, made.C("white"), Text::Align::Start);
    // The list is drawn at the bars' scale on tall screens; the description grows to keep its size.
    const float size = std::max(28.f, 26 / kBarScale.On(scene.screen));
    Text& description = made.Label(row, "Description", {-305, -30}, {470, 84}, size, false, made.C("muted"),
                                   Text::Align::Start);
    description.wrap = true;
    description.maxLines = 2;
    description.vertical = Text::Align::Start;
    deal.descriptionText = &description;

    deal.costText = &made.Label(row, "Price", {335, 46}, {270, 60}, 46, true, made.C("gold"));
    GameObject& sign = made.Node(row, "Sign", {335, -40}, {250, 84});
    made.Fill(sign, made.C("mint"), 42);
    deal.b = &made.Press(sign, [&deal] { deal.SignDeal(); });
    SayWhyWhenRefused(*deal.b, [&deal, &scene, &content] {
      if (deal.GameManager && deal.GameManager->money >= deal.cost) return std::string();
      return SayNow(scene, content, "notice_money") + "$" + FormatGeneral(deal.cost);
    });
    made.Label(sign, "Text", {0, 0}, {230, 76}, 34, true, made.C("ink")).text = made.Say("deals_sign");
    return row;
  };
}
}  // namespace

void BuildDealsPage(Ui& ui, GameObject& inboxPage, PanelHandler& panels) {
  GameObject& holder = ui.Stretched(inboxPage, "DealsPage");
  holder.SetTag(tags::kDeals);
  DealsContainer& deals = holder.AddComponent<DealsContainer>();
  deals.deals = ui.content().deals;
  deals.Notification = panels.Notification;
  deals.timer = ui.content().TextPair("deals_next_offer");
  PageInsets insets = Insets(ui.scene());
  Text& countdown = ui.Label(holder, "Countdown", {0, -(insets.top + kCountdownBelowTitle)}, {1000, 44}, 30,
                             true, ui.C("sky"));
  countdown.Object().transform.anchorMin = countdown.Object().transform.anchorMax = kTop;
  deals.timer_text = &countdown;

  GameObject& empty = ui.Node(holder, "Empty", {0, 60}, {900, 420});
  ui.Fill(empty, ui.C("panel"), 32);
  ui.Icon(empty, "Icon", "envelope", {0, 95}, 130, ui.C("coral"));
  ui.Label(empty, "Title", {0, -35}, {840, 64}, 46, true, ui.C("white")).text = ui.Say("deals_empty_title");
  Text& hint = ui.Label(empty, "Hint", {0, -115}, {800, 90}, 32, false, ui.C("muted"));
  hint.text = ui.Say("deals_empty_hint");
  hint.wrap = true;
  hint.maxLines = 2;

  GameObject& view = ui.Stretched(holder, "List");
  GameObject& list = ui.Stretched(view, "Content");
  GridLayout& grid = ScrollingList(ui, view, list, kListBelowTitle, {kRowWidth, kRowHeight}, kRowGap);
  deals.Content = &list;
  deals.dealPrefab = DealRow(ui, BurstEffect(ui, "DealBurst", {"sky", "coral", "gold", "white"}));

  DealsListWatch& watch = view.AddComponent<DealsListWatch>();
  watch.deals = &deals;
  watch.grid = &grid;
  watch.view = &view;
  watch.empty = &empty;
}

}  // namespace plk::sceneui
