#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/eCPM.h"
#include "scene/Builders.h"
#include "ui/CaptionAfter.h"
#include "ui/TopHandler.h"

namespace plk::sceneui {

namespace {
// The level bar starts this far right of the coin's edge and stops this far short of the badge.
constexpr float kBarInset = 23;
constexpr float kBarGap = 55;

// The level badge with its ring and the level-up burst, on the right of the card.
void BuildLevelBadge(Ui& ui, GameObject& card, SaveScript& save, TopHandler& top) {
  // Built where ordinary screens have it; `top` moves it on tall ones.
  const Look& place = ui.ShapesOf(card, "LevelBadge").normal;
  GameObject& badge = ui.Node(card, "LevelBadge", place);
  ui.Fill(badge);
  ui.Fill(ui.Node(badge, "Ring"));
  save.levelText = &ui.Label(badge, "Level", {.bold = true});
  // Inside the ring: a longer word ("Poziom") draws smaller rather than touch it.
  top.Level_text = &ui.Label(badge, "Caption", {.bold = true});
  top.Level_text->shrinkToFit = true;
  top.Level_s = ui.content().TextPair("level_caption");
  top.bLeaderboard = &badge;
  top.bLeaderboard_click = &ui.Node(card, "LevelTap", place);
  GameObject& levelBurst = ui.Node(badge, "LevelBurst");
  levelBurst.SetTag(tags::kParticleSystemLevel);
  Effect(levelBurst,
         {.burst = 70, .speed = {300, 1000}, .gravity = -1400, .life = {0.9f, 1.6f}, .size = {12, 24}},
         {ui.C("coral"), ui.C("gold"), ui.C("mint"), ui.C("sky"), ui.C("white")});
}

// The revenue rate with its caption and the heat meter with its flames.
void BuildRate(Ui& ui, GameObject& card, SaveScript& save, TopHandler& top) {
  const Look& place = ui.LookOf(card, "Rate");
  GameObject& rate = ui.Node(card, "Rate", place);
  top.bECPM = &rate;
  top.bECPM_click = &ui.Node(card, "RateTap", place);
  ui.Icon(rate, "Fire", "fire");
  save.CPMText = &ui.Label(rate, "Value", {.bold = true, .align = Text::Align::Start, .shadow = true});
  top.Revenue_text = &ui.Label(rate, "Caption", {.align = Text::Align::Start});
  top.Revenue_s = ui.content().TextPair("rate_caption");
  GameObject& heat = ui.Node(rate, "HeatBar");
  ui.Fill(heat);
  GameObject& heatFill = ui.Node(heat, "Fill");
  ui.Fill(heatFill);
  heatFill.transform.localScale = {0, 1, 1};
  heat.SetTag(tags::kECpm);
  heat.AddComponent<eCPM>().progressBar = &heatFill;
  GameObject& flames = ui.Node(heat, "Flames");
  flames.SetTag(tags::kHomeParticles);
  Effect(flames,
         {.rate = 40,
          .angle = {70, 110},
          .speed = {60, 180},
          .gravity = 220,
          .life = {0.35f, 0.7f},
          .size = {8, 16},
          .spread = 110},
         {ui.C("coral"), ui.C("gold")});
}
}  // namespace

void BuildStatusBar(Ui& hudUi, TopHandler& top, SaveScript& save) {
  GameObject& hud = *top.topPanel->Parent();
  Ui ui = hudUi.For("Hud", hud);
  // Both bars shrink on tall screens, the bottom one moving up, and the card's side groups come inwards
  // to the tall x of the money group and of the badge.
  top.barScale = kBarScale;
  top.tallBottomY = ui.ShapesOf(hud, "BottomPanel").tall.position.y;
  GameObject& card = ui.Node(*top.topPanel, "Status");
  ui.Fill(card);

  const Shaped<Look>& revenuePlace = ui.ShapesOf(card, "Revenue");
  const Shaped<Look>& badgePlace = ui.ShapesOf(card, "LevelBadge");
  top.leftX = {revenuePlace.normal.position.x, revenuePlace.tall.position.x};
  top.rightX = {badgePlace.normal.position.x, badgePlace.tall.position.x};
  GameObject& revenue = ui.Node(card, "Revenue", revenuePlace.normal);
  const Look& coin = ui.LookOf(revenue, "Coin");
  ui.Icon(revenue, "Coin", "coin", coin);
  save.moneyText = &ui.Label(revenue, "Money", {.bold = true, .align = Text::Align::Start, .shadow = true});
  top.bRevenue = &revenue;
  top.bRevenue_click = &ui.Node(card, "RevenueTap", revenuePlace.normal);

  BuildLevelBadge(ui, card, save, top);

  // The level bar and its row start just right of the coin and end short of the badge, wherever the
  // screen's shape puts those two.
  const Screen& screen = ui.scene().screen;
  const float barLeft = top.leftX.On(screen) + coin.position.x - coin.size.x / 2 + kBarInset;
  const float barRight = top.rightX.On(screen) - badgePlace.On(screen).size.x / 2 - kBarGap;
  const float barWidth = barRight - barLeft;
  Look barPlace = ui.LookOf(card, "LevelBar");
  barPlace.position.x = (barLeft + barRight) / 2;
  barPlace.size.x = barWidth;
  GameObject& bar = ui.Node(card, "LevelBar", barPlace);
  ui.Fill(bar);
  Look fillPlace = ui.LookOf(bar, "Fill");
  fillPlace.position.x = -barWidth / 2;
  fillPlace.size.x = barWidth;
  GameObject& fill = ui.Node(bar, "Fill", fillPlace);
  ui.Fill(fill);
  fill.transform.localScale = {0, 1, 1};
  save.progressBar = &fill;
  // The caption follows the value's drawn width, which grows from "10" to "100.0B". Both are placed
  // across from the bar's left end.
  Look valuePlace = ui.LookOf(card, "ToNextLevel");
  valuePlace.position.x += barLeft;
  save.levelUPfollowers =
      &ui.Label(card, "ToNextLevel", valuePlace, {.bold = true, .align = Text::Align::Start, .shadow = true});
  Look captionPlace = ui.LookOf(card, "ToNextLevelCaption");
  captionPlace.position.x += barLeft;
  Text& toNextLevel = ui.Label(card, "ToNextLevelCaption", captionPlace, {.align = Text::Align::Start});
  toNextLevel.text = ui.Say("to_next_level");
  CaptionAfter& row = card.AddComponent<CaptionAfter>();
  row.value = save.levelUPfollowers;
  row.caption = &toNextLevel;
  row.rowRight = barRight;
  ui.Fill(ui.Node(card, "Divider"));

  BuildRate(ui, card, save, top);

  ui.Icon(card, "TapIcon", "rocket");
  save.clickPowerText =
      &ui.Label(card, "TapPower", {.bold = true, .align = Text::Align::Start, .shadow = true});
  ui.Label(card, "TapCaption", {.align = Text::Align::Start}).text = ui.Say("tap_caption");
  ui.Icon(card, "SecIcon", "play");
  save.secPowerText =
      &ui.Label(card, "SecPower", {.bold = true, .align = Text::Align::Start, .shadow = true});
  ui.Label(card, "SecCaption", {.align = Text::Align::Start}).text = ui.Say("per_second_caption");
}

}  // namespace plk::sceneui
