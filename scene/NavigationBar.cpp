#include "game/Tags.h"
#include "scene/Builders.h"
#include "ui/PanelHandler.h"

namespace plk::sceneui {

namespace {
constexpr int kButtons = 5;
constexpr int kUpgradesButton = 1;
constexpr int kNewVideoButton = 2;
constexpr int kDealsButton = 3;
constexpr int kYouButton = 4;
// The buttons' centres across, from the leftmost on, one step apart.
constexpr float kFirstButtonX = -432;
constexpr float kButtonStep = 216;
}  // namespace

NavigationBar BuildNavigationBar(Ui& ui, GameObject& bottomPanel, PanelHandler& panels) {
  GameObject& bar = ui.Node(bottomPanel, "BottomBar", {0, 0}, {0, 170}, kBottom, kBottom);
  bar.transform.anchorMin = {0, 0};
  bar.transform.anchorMax = {1, 0};
  ui.Fill(bar, ui.C("ink")).raycastTarget = true;
  // Scaled down on a tall screen, the bar still reaches both edges: its backing is as wide as the screen.
  if (float scale = kBarScale.On(ui.scene().screen); scale < 1)
    ui.Fill(ui.Node(bar, "Backing", {0, 0}, {kScreenWidth / scale, 170}, kBottom, kBottom), ui.C("ink"));
  struct Entry {
    const char* name;
    const char* sprite;
    const char* state;
    void (PanelHandler::*click)();
  };
  const Entry entries[kButtons] = {{"Home", "house", "homeClick", &PanelHandler::ClickHome},
                                   {"Upgrades", "rocket", "upgradesClick", &PanelHandler::ClickUpgrades},
                                   {"New", "plus", "newVidClick", &PanelHandler::ClickNewVid},
                                   {"Deals", "envelope", "dealsClick", &PanelHandler::ClickDeals},
                                   {"You", "person", "infoClick", &PanelHandler::ClickInfo}};
  NavigationBar made;
  for (int i = 0; i < kButtons; ++i) {
    const Entry& e = entries[i];
    float x = kFirstButtonX + kButtonStep * static_cast<float>(i);
    bool plus = i == kNewVideoButton;
    GameObject& button =
        ui.Node(bar, e.name, {x, plus ? 6.f : 0.f}, {plus ? 150.f : 170.f, plus ? 110.f : 150.f});
    ui.HitArea(button);
    auto click = e.click;
    Button& press = ui.Press(button, [&panels, click] { (panels.*click)(); });
    if (i == kYouButton) made.you = &press;
    Animator& anim = button.AddComponent<Animator>();
    anim.AddClip(e.state, Animator::Clip::Pop);
    anim.popScale = 1.15f;
    // The ring around each icon takes the icon's tint: coral while its page is open. The "+" keeps its
    // own colours; its entries in the tint lists are empty marks.
    Image& circle =
        ui.Fill(ui.Node(button, "Circle", {0, 0}, plus ? Vec2{0, 0} : Vec2{112, 112}), ui.C("muted"), 56);
    circle.outlineWidth = 4;
    Image& icon = ui.Icon(button, "Icon", e.sprite, {0, 0}, plus ? 0.f : 64.f, ui.C("muted"));
    if (plus) {
      ui.Fill(ui.Node(button, "Plate", {0, 0}, {150, 110}), ui.C("coral"), 36);
      ui.Icon(button, "Plus", "plus", {0, 0}, 64, ui.C("white"));
    }
    panels.icons.push_back(&icon);
    panels.circles.push_back(&circle);
    panels.anims.push_back(&anim);
    if (i == kUpgradesButton || i == kDealsButton) {
      GameObject& dot = ui.Node(button, "Dot", {34, 34}, {26, 26});
      ui.Fill(dot, ui.C("coral"), 13);
      // The upgrades dot starts shown so its partners find it by its tag; the upgrades page hides it
      // before its first refresh.
      dot.SetActive(i == kUpgradesButton);
      if (i == kUpgradesButton) {
        dot.SetTag(tags::kNotificationUpg);
        made.upgradesDot = &dot;
      } else {
        panels.Notification = dot.GetComponent<Image>();
      }
    }
  }
  // The new-video button keeps its own colours: the icon tint rule leaves position 2 to the scene.
  panels.iconColor = {ui.C("coral"), ui.C("muted")};
  return made;
}

}  // namespace plk::sceneui
