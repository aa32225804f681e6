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
}  // namespace

NavigationBar BuildNavigationBar(Ui& hudUi, GameObject& bottomPanel, PanelHandler& panels) {
  Ui ui = hudUi.For("Hud", *bottomPanel.Parent());
  GameObject& bar = ui.Node(bottomPanel, "BottomBar");
  // As wide as the panel.
  bar.transform.anchorMin = {0, 0};
  bar.transform.anchorMax = {1, 0};
  ui.Fill(bar).raycastTarget = true;
  // Scaled down on a tall screen, the bar still reaches both edges: its backing is as wide as the screen.
  if (float scale = kBarScale.On(ui.scene().screen); scale < 1) {
    Look backing = ui.LookOf(bar, "Backing");
    backing.size.x = kScreenWidth / scale;
    ui.Fill(ui.Node(bar, "Backing", backing));
  }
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
    bool plus = i == kNewVideoButton;
    GameObject& button = ui.Node(bar, e.name);
    ui.HitArea(button);
    auto click = e.click;
    Button& press = ui.Press(button, [&panels, click] { (panels.*click)(); });
    if (i == kYouButton) made.you = &press;
    Animator& anim = button.AddComponent<Animator>();
    anim.AddClip(e.state, Animator::Clip::Pop);
    anim.popScale = 1.15f;
    // The ring around each icon takes the icon's tint: coral while its page is open. The "+" keeps its
    // own colours; its entries in the tint lists are empty marks.
    Image& circle = ui.Fill(ui.Node(button, "Circle"));
    Image& icon = ui.Icon(button, "Icon", e.sprite);
    if (plus) {
      ui.Fill(ui.Node(button, "Plate"));
      ui.Icon(button, "Plus", "plus");
    }
    panels.icons.push_back(&icon);
    panels.circles.push_back(&circle);
    panels.anims.push_back(&anim);
    if (i == kUpgradesButton || i == kDealsButton) {
      GameObject& dot = ui.Node(button, "Dot");
      ui.Fill(dot);
      // Marked, so the badge reads as news without seeing its colour.
      ui.Label(dot, "Mark", {.bold = true}).text = "!";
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
