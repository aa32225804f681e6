#include <algorithm>

#include "game/SaveScript.h"
#include "platform/core/GridLayout.h"
#include "scene/Builders.h"
#include "shop/AffordWatch.h"
#include "shop/Upgrade.h"
#include "ui/CaptionAfter.h"
#include "ui/PanelHandler.h"
#include "ui/ShortNotice.h"

namespace plk::sceneui {

namespace {
constexpr float kRowWidth = 1000;
constexpr float kRowHeight = 200;
constexpr float kRowGap = 20;
// The list starts under the page title.
constexpr float kBelowTitle = 146;

Upgrade& BuildRow(Ui& ui, GameObject& list, const UpgradeRow& data, const Prefab& effect) {
  // Placed by the list's grid.
  GameObject& row =
      ui.Node(list, "Row" + std::to_string(list.Children().size()), {0, 0}, {kRowWidth, kRowHeight});
  Upgrade& upgrade = row.AddComponent<Upgrade>();
  upgrade.upgradeName = data.title;
  upgrade.givesText = data.gives;
  upgrade.lockedText = data.locked;
  upgrade.upg = data.kind;
  upgrade.cost = data.cost;
  upgrade.clickPower = data.gain;
  upgrade.requiredLevel = data.requiredLevel;
  upgrade.prefabParticle = effect;

  // The card is the row's first child, so hiding the row's parts hides it too.
  GameObject& card = ui.Node(row, "Card", {0, 0}, {kRowWidth, kRowHeight});
  ui.Fill(card, ui.C("panel"), 28);
  bool perTap = data.kind == WhatUpgrade::perClick;
  GameObject& badge = ui.Node(card, "Badge", {-400, 0}, {130, 130});
  ui.Fill(badge, ui.C("raised"), 65);
  ui.Icon(badge, "Icon", perTap ? "rocket" : "play", {0, 0}, 72, ui.C(perTap ? "sky" : "mint"));
  GameObject& lock = ui.Node(badge, "Lock", {44, -44}, {56, 56});
  ui.Fill(lock, ui.C("ink"), 28);
  ui.Icon(lock, "Icon", "lock", {0, 0}, 34, ui.C("gold"));
  upgrade.lockIcon = &lock;

  upgrade.upgradeNameText =
      &ui.Label(card, "Title", {-315, 48}, {470, 52}, 38, true, ui.C("white"), Text::Align::Start);
  upgrade.upgradeNameText->shrinkToFit = true;
  // The list is drawn at the bars' scale on tall screens; the small texts grow to keep their size.
  const float caption = 26 / kBarScale.On(ui.scene().screen);
  upgrade.upgradeGivesText = &ui.Label(card, "Gives", {-315, -4}, {470, 44}, std::max(30.f, caption), true,
                                       ui.C("mint"), Text::Align::Start);
  upgrade.upgradeGivesText->shrinkToFit = true;
  Text& levelCaption = ui.Label(card, "LevelCaption", {-315, -54}, {130, 38}, caption, false, ui.C("muted"),
                                Text::Align::Start);
  levelCaption.text = ui.Say("upgrade_level");
  upgrade.upgradeLevelText =
      &ui.Label(card, "Level", {-215, -54}, {120, 38}, caption, true, ui.C("white"), Text::Align::Start);
  // "Poziom" is longer than "Level", and on tall screens the caption grows: the number follows its end.
  CaptionAfter& levelRow = card.AddComponent<CaptionAfter>();
  levelRow.value = &levelCaption;
  levelRow.caption = upgrade.upgradeLevelText;
  levelRow.rowRight = -155;

  GameObject& buy = ui.Node(card, "Buy", {330, 0}, {310, 130});
  upgrade.priceTag = &ui.Fill(buy, ui.C("mint"), 70);
  upgrade.priceColors = {ui.C("mint"), ui.C("gold"), ui.C("muted")};
  upgrade.b[0] = &ui.Press(buy, [&upgrade] { upgrade.Buy(); });
  // A locked row cannot be bought; its price pill says so and a tap says it again.
  SayWhyWhenRefused(*upgrade.b[0], [&upgrade, &scene = ui.scene(), &content = ui.content()] {
    if (upgrade.GameManager && upgrade.GameManager->level >= upgrade.requiredLevel) return std::string();
    return SayNow(scene, content, "notice_level") + std::to_string(upgrade.requiredLevel);
  });
  // Narrower than the pill, so no word reaches its rounded ends; long prices wrap into two balanced lines.
  Text& price = ui.Label(buy, "Cost", {0, 0}, {250, 116}, 32, true, ui.C("ink"));
  price.wrap = true;
  price.maxLines = 2;
  upgrade.upgradeCostText = &price;

  // The row's second button has no use yet; it starts hidden.
  GameObject& more = ui.Node(card, "More", {330, 0}, {310, 130});
  upgrade.b[1] = &ui.Press(more, [] {});
  return upgrade;
}
}  // namespace

void BuildUpgradesPage(Ui& ui, PanelHandler& panels, SaveScript& save, GameObject& upgradesDot) {
  GameObject& view = ui.Stretched(panels.UpgradesCanvas->Object(), "List");
  GameObject& list = ui.Stretched(view, "Content");
  panels.UpgradesAll = &view;
  panels.UpgradesContent = &list;
  GridLayout& grid = ScrollingList(ui, view, list, kBelowTitle, {kRowWidth, kRowHeight}, kRowGap);
  Prefab effect = BurstEffect(ui, "PurchaseBurst", {"mint", "gold", "white"});
  for (const UpgradeRow& data : ui.content().upgrades)
    save.upgrades.push_back(&BuildRow(ui, list, data, effect));
  list.transform.sizeDelta = {0, grid.PreferredHeight()};
  // On the always-active game manager: the list's own object is hidden on other pages, and the dot must
  // follow the money from every page.
  AffordWatch& watch = save.Object().AddComponent<AffordWatch>();
  watch.save = &save;
  watch.dot = &upgradesDot;
}

}  // namespace plk::sceneui
