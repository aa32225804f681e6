#include "income/BonusHandler.h"
#include "income/FlyingBonus.h"
#include "platform/Animator.h"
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
// The tap area is larger than the picture, so a quick tap on a moving icon still lands.
constexpr float kIconHitSize = 260;
constexpr float kIconPictureSize = 190;
constexpr float kIconHaloSize = 224;

// The flying icon: a tap area with a soft halo and one of the bonus pictures.
Prefab BonusIconPrefab(Scene& scene, const Content& content) {
  return [&scene, &content](GameObject& parent) -> GameObject& {
    Ui ui(scene, content);
    GameObject& icon = ui.Node(parent, "BonusIcon", {0, 0}, {kIconHitSize, kIconHitSize});
    ui.HitArea(icon);
    FlyingBonus& flying = icon.AddComponent<FlyingBonus>();
    // The tap removes the icon at once and the opening window answers it, so no press spring.
    ui.Press(icon, [&flying] { flying.Click(); }).pressFeedback = false;
    // A dark disc with a gold rim, so the golden pictures read on bright clips as well as dark ones.
    ui.Fill(ui.Node(icon, "Halo", {0, 0}, {kIconHaloSize, kIconHaloSize}), ui.C("panel").WithAlpha(0.7f),
            kIconHaloSize / 2);
    ui.Fill(ui.Node(icon, "Rim", {0, 0}, {kIconHaloSize, kIconHaloSize}), ui.C("gold").WithAlpha(0.85f),
            kIconHaloSize / 2)
        .outlineWidth = 6;
    Image& picture = ui.Icon(icon, "Picture", "", {0, 0}, kIconPictureSize, ui.C("white"));
    picture.shadow = true;
    flying.picture = &picture;
    flying.bonus_sprites = {"gift", "coin_stack", "money_bag"};
    flying.speed = kFlightSpeed;
    flying.bobHeight = 14;
    return icon;
  };
}

}  // namespace

void BuildBonus(Ui& ui, GameObject& canvasRoot) {
  GameObject& spawner = ui.Stretched(canvasRoot, "BonusSpawner");
  spawner.AddComponent<Canvas>().sortingOrder = kBonusLayer;
  spawner.transform.localScale = {kSpawnerScale, kSpawnerScale, 1};
  BonusHandler& handler = spawner.AddComponent<BonusHandler>();
  handler.BonusPrefab = BonusIconPrefab(ui.scene(), ui.content());
  handler.get_s = ui.content().TextPair("bonus_take");
  handler.button_upper_s = ui.content().TextPair("bonus_with_ad");

  GameObject& window = ui.Stretched(canvasRoot, "BonusWindow");
  window.SetTag("bonus_UI");
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet", {0, -120}, {960, 860});
  ui.Fill(sheet, ui.C("raised"), 32);
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = Animator::WindowStyle::ScaleIn;
  animator.windowSeconds = 0.3f;
  animator.sheet = &sheet;

  ui.Label(sheet, "Title", {0, 350}, {880, 70}, 54, true, ui.C("white")).text = ui.Say("bonus_title");
  ui.Label(sheet, "Note", {0, 282}, {880, 44}, 30, false, ui.C("muted")).text = ui.Say("bonus_note");
  ui.Icon(sheet, "Gift", "gift", {0, 120}, 190, ui.C("white")).shadow = true;
  handler.earn_text = &ui.Label(sheet, "Amount", {-230, -80}, {420, 80}, 60, true, ui.C("gold"));
  handler.earn_ad_text = &ui.Label(sheet, "AmountWithAd", {230, -80}, {420, 80}, 60, true, ui.C("mint"));

  GameObject& take = ui.Node(sheet, "BonusTake", {-230, -270}, {400, 120});
  Image& takeOutline = ui.Fill(take, ui.C("coral"), 60);
  takeOutline.outlineWidth = 5;
  ui.Press(take, [&handler] { handler.WithoutAD(); });
  handler.get_text = &ui.Label(take, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));

  GameObject& withAd = ui.Node(sheet, "BonusWithAd", {230, -270}, {400, 120});
  ui.Fill(withAd, ui.C("coral"), 60);
  // Advertisements arrive with the advertising feature; the button shows its offer but waits until then.
  ui.Press(withAd, [] {}).interactable = false;
  handler.button_upper_text = &ui.Label(withAd, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
}

}  // namespace plk::sceneui
