#include <cmath>
#include <string>

#include "create/VideoHandler.h"
#include "platform/core/Button.h"
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/tutorial.h"

namespace plk::sceneui {

namespace {
constexpr Vec2 kCard{940, 190};
constexpr float kArrowSize = 72;
constexpr float kRingGap = 10;

// Where one pop-up sits and what it points at: the card's centre and the target's centre, both from
// the same anchor of the screen, and the size of the ring drawn around the target (none when zero).
struct PopLook {
  const char* text;
  Vec2 anchor;
  float cardY;
  bool points = false;
  Vec2 target{};
  Vec2 ring{};
  bool button = false;
  // Off where the ring alone is clear and an arrow would sit on other controls.
  bool arrow = true;
};

// Home, the composer and the bottom bar, as their builders place them.
constexpr Vec2 kWithdraw{335, 228};
constexpr Vec2 kUpgradesButton{-216, 85};
constexpr Vec2 kNewButton{0, 91};
constexpr Vec2 kDealsButton{216, 85};
constexpr Vec2 kYouButton{432, 85};
constexpr Vec2 kBarButton{150, 130};
constexpr float kAboveSalary = 470;
constexpr float kAboveComposer = 770;

const PopLook kPops[] = {
    {"tutorial_1", kBottom, kAboveSalary, true, kUpgradesButton, kBarButton},
    {"tutorial_2", kBottom, kAboveSalary, true, kDealsButton, kBarButton},
    {"tutorial_3", kBottom, kAboveSalary, true, kYouButton, kBarButton},
    {"tutorial_4", kBottom, kAboveSalary, true, kNewButton, {170, 120}},
    {"tutorial_5", kCenter, kAboveComposer},
    {"tutorial_6", kCenter, kAboveComposer, true, {0, 190}, {950, 450}, false, false},
    {"tutorial_7", kCenter, kAboveComposer, true, {230, -600}, {420, 140}, false, false},
    {"tutorial_8", kCenter, 330, true, {0, 40}, {}},
    {"tutorial_9", kBottom, kAboveSalary, true, kWithdraw, {340, 110}},
    {"tutorial_10", kCenter, 330},
    {"tutorial_11", kCenter, 0},
    {"tutorial_12", kCenter, 0, false, {}, {}, true},
};

GameObject& BuildPop(Ui& ui, GameObject& parent, tutorial& guide, int step, const PopLook& look, popUp& pop) {
  GameObject& root = ui.Stretched(parent, "Tip" + std::to_string(step));
  Animator& animator = root.AddComponent<Animator>();
  animator.windowStyle = Animator::WindowStyle::Fade;
  animator.windowSeconds = 0.25f;
  // Nothing here takes a tap but the last pop-up's button, so the control it names stays pressable.
  GameObject& card = ui.Node(root, "Card", {0, look.cardY}, kCard, kCenter, look.anchor);
  Image& plate = ui.Fill(card, ui.C("raised"), 28);
  plate.outlineWidth = 0;
  ui.Fill(ui.Node(card, "Edge", {0, 0}, kCard), ui.C("sky"), 28).outlineWidth = 4;
  Text& text = ui.Label(card, "Text", {0, look.button ? 30.f : 0.f},
                        {kCard.x - 60, kCard.y - (look.button ? 80 : 30)}, 34, true, ui.C("white"));
  text.wrap = true;
  text.maxLines = 3;
  text.shrinkToFit = true;
  pop = {&root, &text, ui.content().TextPair(look.text)};
  if (look.button) {
    Text* caption = nullptr;
    Pill(ui, card, "Done", {0, -60}, {360, 90}, true, caption,
         [&guide, step] { guide.ClickButton(step + 1); });
    caption->text = ui.Say("tutorial_done");
    card.transform.sizeDelta.y = kCard.y + 60;
    FindUnder(card, "Edge")->transform.sizeDelta.y = kCard.y + 60;
  }
  if (look.points) {
    if (look.ring.x > 0) {
      GameObject& ring =
          ui.Node(root, "Ring", look.target, {look.ring.x + 2 * kRingGap, look.ring.y + 2 * kRingGap},
                  kCenter, look.anchor);
      ui.Fill(ring, ui.C("coral"), 30).outlineWidth = 6;
    }
    if (!look.arrow) {
      root.SetActive(false);
      return root;
    }
    // The arrow sits beside the target on the card's side and points at it.
    bool below = look.target.y < look.cardY;
    float edge = look.target.y + (below ? 1.f : -1.f) * (look.ring.y / 2 + kRingGap + kArrowSize / 2 + 6);
    GameObject& arrow =
        ui.Node(root, "Arrow", {look.target.x, edge}, {kArrowSize, kArrowSize}, kCenter, look.anchor);
    Image& picture = ui.Fill(arrow, ui.C("coral"));
    picture.sprite = below ? "arrow_down" : "arrow_up";
    picture.preserveAspect = true;
  }
  root.SetActive(false);
  return root;
}

// Tells the guide, if it is still there (it goes once done), that a control moved on to `step`.
void Step(Scene& scene, int step) {
  if (auto* guide = scene.FindObjectOfType<tutorial>()) guide->ClickButton(step);
}

// Adds a step call to a control built elsewhere, found by its name under `root`.
void CallsStep(GameObject& root, std::string_view control, int step) {
  GameObject* object = FindUnder(root, control);
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (button) button->AddListener([&scene = button->GetScene(), step] { Step(scene, step); });
}
}  // namespace

tutorial& BuildTutorial(Ui& ui, GameObject& canvasRoot, VideoHandler& composer) {
  GameObject& layer = ui.Stretched(canvasRoot, "Tutorial");
  layer.AddComponent<Canvas>().sortingOrder = kGuideLayer;
  tutorial& guide = layer.AddComponent<tutorial>();
  guide.vh = &composer;

  // The start window: the language, asked in both.
  ShellWindow start = BuildShellWindow(ui, layer, "TutorialStart", {960, 900}, 0, kGuideLayer, "isOpened",
                                       Animator::WindowStyle::ScaleIn);
  const Content& content = ui.content();
  auto both = [&content](std::string_view key) {
    const LocalizedText& pair = content.TextPair(key);
    return pair[0] + "\n" + pair[1];
  };
  ui.Icon(*start.sheet, "Picture", "play", {0, 300}, 140, ui.C("coral"));
  Text& welcome = ui.Label(*start.sheet, "Title", {0, 130}, {860, 150}, 48, true, ui.C("white"));
  welcome.wrap = true;
  welcome.maxLines = 2;
  welcome.text = both("tutorial_welcome");
  Text& pick = ui.Label(*start.sheet, "Pick", {0, -30}, {860, 110}, 34, false, ui.C("muted"));
  pick.wrap = true;
  pick.maxLines = 2;
  pick.text = both("tutorial_pick");
  Text* english = nullptr;
  Text* polish = nullptr;
  Pill(ui, *start.sheet, "English", {-220, -290}, {400, 120}, true, english,
       [&guide] { guide.SetLanguage(0); });
  Pill(ui, *start.sheet, "Polski", {220, -290}, {400, 120}, true, polish, [&guide] { guide.SetLanguage(1); });
  english->text = content.TextPair("language_english")[0];
  polish->text = content.TextPair("language_polish")[1];
  guide.startTut = start.window;
  start.window->SetActive(false);

  guide.pops.resize(std::size(kPops));
  for (std::size_t i = 0; i < std::size(kPops); ++i)
    BuildPop(ui, layer, guide, static_cast<int>(i + 1), kPops[i], guide.pops[i]);

  // The controls that move the guide on (the composer begins kCategory and kPublish, each video panel's
  // tap kWithdraw): a tour of the pages first, which a new channel can take before it has a video, then
  // publishing, and withdrawing, which moves on before the timer would.
  if (GameObject* bar = FindUnder(canvasRoot, "BottomBar")) {
    CallsStep(*bar, "Upgrades", tutorial::kUpgrades);
    CallsStep(*bar, "Deals", tutorial::kInbox);
    CallsStep(*bar, "You", tutorial::kProfile);
    CallsStep(*bar, "New", tutorial::kComposer);
  }
  if (GameObject* empty = FindUnder(canvasRoot, "EmptyState"))
    CallsStep(*empty, "Publish", tutorial::kComposer);
  CallsStep(canvasRoot, "Withdraw", tutorial::kTapFast);
  // Only a publish that went through: the composer closes on it.
  composer.PublishButton->AddListener([&composer] {
    if (!composer.anim->GetBool("isOpened")) Step(composer.GetScene(), tutorial::kTapVideo);
  });
  return guide;
}

}  // namespace plk::sceneui
