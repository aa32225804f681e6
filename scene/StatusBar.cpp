#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/eCPM.h"
#include "scene/Builders.h"
#include "ui/CaptionAfter.h"
#include "ui/TopHandler.h"

namespace plk::sceneui {

namespace {
// From the money group's centre to the coin's left edge, and from the badge's centre to its edge.
constexpr float kCoinReach = 108;
constexpr float kBadgeRadius = 65;
// The level bar starts this far right of the coin's edge and stops this far short of the badge.
constexpr float kBarInset = 23;
constexpr float kBarGap = 55;

// The level badge with its ring and the level-up burst, on the right of the card.
void BuildLevelBadge(Ui& ui, GameObject& card, SaveScript& save, TopHandler& top, float x) {
  GameObject& badge = ui.Node(card, "LevelBadge", {x, 50}, {130, 130});
  ui.Fill(badge, ui.C("raised"), 65);
  Image& ring = ui.Fill(ui.Node(badge, "Ring", {0, 0}, {130, 130}), ui.C("sky"), 65);
  ring.outlineWidth = 7;
  save.levelText = &ui.Label(badge, "Level", {0, 12}, {120, 64}, 54, true, ui.C("white"));
  // Inside the ring: a longer word ("Poziom") draws smaller rather than touch it.
  top.Level_text = &ui.Label(badge, "Caption", {0, -32}, {100, 32}, 26, true, ui.C("muted"));
  top.Level_text->shrinkToFit = true;
  top.Level_s = ui.content().TextPair("level_caption");
  top.bLeaderboard = &badge;
  top.bLeaderboard_click = &ui.Node(card, "LevelTap", {x, 50}, {130, 130});
  GameObject& levelBurst = ui.Node(badge, "LevelBurst", {0, 0}, {10, 10});
  levelBurst.SetTag(tags::kParticleSystemLevel);
  Effect(levelBurst,
         {.burst = 70, .speed = {300, 1000}, .gravity = -1400, .life = {0.9f, 1.6f}, .size = {12, 24}},
         {ui.C("coral"), ui.C("gold"), ui.C("mint"), ui.C("sky"), ui.C("white")});
}

// The revenue rate with its caption and the heat meter with its flames.
void BuildRate(Ui& ui, GameObject& card, SaveScript& save, TopHandler& top, float x) {
  GameObject& rate = ui.Node(card, "Rate", {x, -96}, {190, 56});
  top.bECPM = &rate;
  top.bECPM_click = &ui.Node(card, "RateTap", {x, -96}, {190, 56});
  ui.Icon(rate, "Fire", "fire", {-77, 0}, 54, ui.C("coral"));
  save.CPMText =
      &ui.Label(rate, "Value", {-40, 8}, {150, 50}, 42, true, ui.C("coral"), Text::Align::Start, true);
  top.Revenue_text =
      &ui.Label(rate, "Caption", {-40, -25}, {260, 30}, 26, false, ui.C("muted"), Text::Align::Start);
  top.Revenue_s = ui.content().TextPair("rate_caption");
  GameObject& heat = ui.Node(rate, "HeatBar", {235, 0}, {240, 20});
  ui.Fill(heat, ui.C("raised"), 10);
  GameObject& heatFill = ui.Node(heat, "Fill", {-120, 0}, {240, 20}, kLeft);
  ui.Fill(heatFill, ui.C("coral"), 10);
  heatFill.transform.localScale = {0, 1, 1};
  heat.SetTag(tags::kECpm);
  heat.AddComponent<eCPM>().progressBar = &heatFill;
  GameObject& flames = ui.Node(heat, "Flames", {0, 0}, {10, 10});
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

void BuildStatusBar(Ui& ui, TopHandler& top, SaveScript& save) {
  // Both bars shrink on tall screens, the bottom one moving up, and the card's side groups come inwards.
  top.barScale = kBarScale;
  top.tallBottomY = -180;
  top.leftX = {-385, -309};
  top.rightX = {440, 375.5f};

  GameObject& card = ui.Node(*top.topPanel, "Status", {0, -24}, {1040, 270}, kTop, kTop);
  ui.Fill(card, ui.C("panel").WithAlpha(0.88f), 32);

  GameObject& revenue = ui.Node(card, "Revenue", {top.leftX.normal, 78}, {190, 84});
  ui.Icon(revenue, "Coin", "coin", {-70, 0}, 76, ui.C("gold"));
  save.moneyText =
      &ui.Label(revenue, "Money", {-20, 0}, {560, 84}, 60, true, ui.C("gold"), Text::Align::Start, true);
  top.bRevenue = &revenue;
  top.bRevenue_click = &ui.Node(card, "RevenueTap", {top.leftX.normal, 78}, {190, 84});

  BuildLevelBadge(ui, card, save, top, top.rightX.normal);

  // The level bar and its row start just right of the coin and end short of the badge, wherever the
  // screen's shape puts those two.
  const Screen& screen = ui.scene().screen;
  const float barLeft = top.leftX.On(screen) - kCoinReach + kBarInset;
  const float barRight = top.rightX.On(screen) - kBadgeRadius - kBarGap;
  const float barWidth = barRight - barLeft;
  GameObject& bar = ui.Node(card, "LevelBar", {(barLeft + barRight) / 2, 8}, {barWidth, 26});
  ui.Fill(bar, ui.C("raised"), 13);
  GameObject& fill = ui.Node(bar, "Fill", {-barWidth / 2, 0}, {barWidth, 26}, kLeft);
  ui.Fill(fill, ui.C("sky"), 13);
  fill.transform.localScale = {0, 1, 1};
  save.progressBar = &fill;
  // The caption follows the value's drawn width, which grows from "10" to "100.0B".
  save.levelUPfollowers = &ui.Label(card, "ToNextLevel", {barLeft, -32}, {300, 40}, 30, true, ui.C("sky"),
                                    Text::Align::Start, true);
  Text& toNextLevel = ui.Label(card, "ToNextLevelCaption", {barLeft + 80, -32}, {650, 40}, 26, false,
                               ui.C("muted"), Text::Align::Start);
  toNextLevel.text = ui.Say("to_next_level");
  CaptionAfter& row = card.AddComponent<CaptionAfter>();
  row.value = save.levelUPfollowers;
  row.caption = &toNextLevel;
  row.rowRight = barRight;
  ui.Fill(ui.Node(card, "Divider", {0, -62}, {980, 2}), ui.C("raised"));

  BuildRate(ui, card, save, top, top.leftX.normal);

  ui.Icon(card, "TapIcon", "rocket", {30, -100}, 52, ui.C("sky"));
  save.clickPowerText =
      &ui.Label(card, "TapPower", {66, -86}, {200, 46}, 38, true, ui.C("white"), Text::Align::Start, true);
  ui.Label(card, "TapCaption", {66, -120}, {200, 32}, 26, false, ui.C("muted"), Text::Align::Start).text =
      ui.Say("tap_caption");
  ui.Icon(card, "SecIcon", "play", {280, -100}, 52, ui.C("mint"));
  save.secPowerText =
      &ui.Label(card, "SecPower", {316, -86}, {200, 46}, 38, true, ui.C("white"), Text::Align::Start, true);
  ui.Label(card, "SecCaption", {316, -120}, {200, 32}, 26, false, ui.C("muted"), Text::Align::Start).text =
      ui.Say("per_second_caption");
}

}  // namespace plk::sceneui
