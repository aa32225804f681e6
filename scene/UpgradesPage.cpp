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
// Where the level row ends across the card: the number after "Level" follows the caption up to here.
constexpr float kLevelRowRight = -155;

Upgrade& BuildRow(Ui& page, GameObject& list, const UpgradeRow& data, const Prefab& effect) {
  // Placed by the list's grid.
  GameObject& row = page.Node(list, "Row" + std::to_string(list.Children().size()), page.LookOf(list, "Row"));
  Ui ui = page.For("UpgradesPage", row, "List/Content/Row");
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
  GameObject& card = ui.Node(row, "Card");
  ui.Fill(card);
  bool perTap = data.kind == WhatUpgrade::perClick;
  GameObject& badge = ui.Node(card, "Badge");
  ui.Fill(badge);
  ui.Icon(badge, "Icon", perTap ? "rocket" : "play").color = ui.C(perTap ? "sky" : "mint");
  GameObject& lock = ui.Node(badge, "Lock");
  ui.Fill(lock);
  ui.Icon(lock, "Icon", "lock");
  upgrade.lockIcon = &lock;

  upgrade.upgradeNameText = &ui.Label(card, "Title", {.bold = true, .align = Text::Align::Start});
  upgrade.upgradeNameText->shrinkToFit = true;
  // The list is drawn at the bars' scale on tall screens; the small texts grow to keep their size, and
  // the line of what it gives is never smaller than its entry.
  const float scale = kBarScale.On(ui.scene().screen);
  Look levelCaptionLook = ui.LookOf(card, "LevelCaption");
  levelCaptionLook.fontSize /= scale;
  Look givesLook = ui.LookOf(card, "Gives");
  givesLook.fontSize = std::max(givesLook.fontSize, levelCaptionLook.fontSize);
  upgrade.upgradeGivesText = &ui.Label(card, "Gives", givesLook, {.bold = true, .align = Text::Align::Start});
  upgrade.upgradeGivesText->shrinkToFit = true;
  Text& levelCaption = ui.Label(card, "LevelCaption", levelCaptionLook, {.align = Text::Align::Start});
  levelCaption.text = ui.Say("upgrade_level");
  Look levelLook = ui.LookOf(card, "Level");
  levelLook.fontSize /= scale;
  upgrade.upgradeLevelText = &ui.Label(card, "Level", levelLook, {.bold = true, .align = Text::Align::Start});
  // "Poziom" is longer than "Level", and on tall screens the caption grows: the number follows its end.
  CaptionAfter& levelRow = card.AddComponent<CaptionAfter>();
  levelRow.value = &levelCaption;
  levelRow.caption = upgrade.upgradeLevelText;
  levelRow.rowRight = kLevelRowRight;

  GameObject& buy = ui.Node(card, "Buy");
  upgrade.priceTag = &ui.Fill(buy);
  upgrade.priceColors = {ui.C("mint"), ui.C("gold"), ui.C("muted")};
  upgrade.b[0] = &ui.Press(buy, [&upgrade] { upgrade.Buy(); });
  // A locked row cannot be bought; its price pill says so and a tap says it again.
  SayWhyWhenRefused(*upgrade.b[0], [&upgrade, &scene = ui.scene(), &content = ui.content()] {
    if (upgrade.GameManager && upgrade.GameManager->level >= upgrade.requiredLevel) return std::string();
    return SayNow(scene, content, "notice_level") + std::to_string(upgrade.requiredLevel);
  });
  // Narrower than the pill, so no word reaches its rounded ends; long prices wrap into two balanced lines.
  Text& price = ui.Label(buy, "Cost", {.bold = true});
  price.wrap = true;
  price.maxLines = 2;
  upgrade.upgradeCostText = &price;

  // The row's second button has no use yet; it starts hidden.
  GameObject& more = ui.Node(card, "More");
  upgrade.b[1] = &ui.Press(more, [] {});
  return upgrade;
}
}  // namespace

void BuildUpgradesPage(Ui& base, PanelHandler& panels, SaveScript& save, GameObject& upgradesDot) {
  GameObject& page = panels.UpgradesCanvas->Object();
  Ui ui = base.For("UpgradesPage", page);
  GameObject& view = ui.Stretched(page, "List");
  GameObject& list = ui.Stretched(view, "Content");
  panels.UpgradesAll = &view;
  panels.UpgradesContent = &list;
  GridLayout& grid = ScrollingList(ui, view, list, "Row");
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
