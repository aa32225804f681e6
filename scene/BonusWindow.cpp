#include "game/Tags.h"
#include "income/BonusHandler.h"
#include "income/FlyingBonus.h"
#include "platform/core/Animator.h"
#include "scene/Builders.h"

namespace plk::sceneui {

namespace {

// Above the pages and the top and bottom bars, below the new-video page, effects and windows.
constexpr int kBonusLayer = kHudLayer + 1;
// Shrinks the spawner's units so that x ±1000 lies just beyond the screen's sides and y ±800 stays
// between the top bar and the salary line.
constexpr float kSpawnerScale = 0.7f;
// About seven seconds for a straight crossing: time to see it and catch it.
constexpr float kFlightSpeed = 280;
// How far the icon bobs up and down in flight.
constexpr float kBobHeight = 14;

// The flying icon: a tap area with a soft halo and one of the bonus pictures. The tap area is larger
// than the picture, so a quick tap on a moving icon still lands.
Prefab BonusIconPrefab(Ui& ui) {
  return ui.Template([&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    Ui made = Ui(scene, content).For("BonusSpawner", parent);
    GameObject& icon = made.Node(parent, "BonusIcon");
    made.HitArea(icon);
    FlyingBonus& flying = icon.AddComponent<FlyingBonus>();
    // The tap removes the icon at once and the opening window answers it, so no press spring.
    made.Press(icon, [&flying] { flying.Click(); }).pressFeedback = false;
    // A dark disc with a gold rim, so the golden pictures read on bright clips as well as dark ones.
    made.Fill(made.Node(icon, "Halo"));
    made.Fill(made.Node(icon, "Rim"));
    Image& picture = made.Icon(icon, "Picture", "");
    picture.shadow = true;
    flying.picture = &picture;
    flying.bonus_sprites = {"gift", "coin_stack", "money_bag"};
    flying.speed = kFlightSpeed;
    flying.bobHeight = kBobHeight;
    return icon;
  });
}

}  // namespace

AdOffer<BonusHandler> BuildBonus(Ui& ui, GameObject& canvasRoot) {
  GameObject& spawner = ui.Stretched(canvasRoot, "BonusSpawner");
  spawner.AddComponent<Canvas>().sortingOrder = kBonusLayer;
  spawner.transform.localScale = {kSpawnerScale, kSpawnerScale, 1};
  BonusHandler& handler = spawner.AddComponent<BonusHandler>();
  handler.BonusPrefab = BonusIconPrefab(ui);
  handler.get_s = ui.content().TextPair("bonus_take");
  handler.button_upper_s = ui.content().TextPair("bonus_with_ad");

  RewardWindow window = BuildRewardWindow(
      ui, canvasRoot,
      {.name = "BonusWindow", .buttonPrefix = "Bonus", .picture = "gift", .pictureShadow = true});
  window.take->AddListener([&handler] { handler.WithoutAD(); });
  window.window->SetTag(tags::kBonusUi);
  window.title->text = ui.Say("bonus_title");
  window.note->text = ui.Say("bonus_note");
  handler.earn_text = window.amount;
  handler.earn_ad_text = window.amountWithAd;
  handler.get_text = window.takeCaption;
  handler.button_upper_text = window.withAdCaption;
  return {&handler, window.withAd};
}

}  // namespace plk::sceneui
