#include <cmath>
#include <string>

#include "create/VideoHandler.h"
#include "platform/core/Button.h"
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/tutorial.h"

namespace plk::sceneui {

namespace {
// What one pop-up shows: its text, a ring around the control it is about, an arrow at it, and a button
// that moves the guide on. Each tip's entry in the guide's layout file places them.
struct PopLook {
  const char* text;
  bool ring = false;
  bool arrow = false;
  bool button = false;
};

const PopLook kPops[] = {
    {"tutorial_1", true, true},
    {"tutorial_2", true, true},
    {"tutorial_3", true, true},
    {"tutorial_4", true, true},
    {"tutorial_5"},
    // The ring alone: an arrow would sit on other controls.
    {"tutorial_6", true},
    {"tutorial_7", true},
    {"tutorial_8", false, true},
    {"tutorial_9", true, true},
    {"tutorial_10"},
    {"tutorial_11"},
    {"tutorial_12", false, false, true},
};

GameObject& BuildPop(Ui& ui, GameObject& parent, tutorial& guide, int step, const PopLook& look, popUp& pop) {
  GameObject& root = ui.Stretched(parent, "Tip" + std::to_string(step));
  Animator& animator = root.AddComponent<Animator>();
  animator.windowStyle = Animator::WindowStyle::Fade;
  animator.windowSeconds = 0.25f;
  // Nothing here takes a tap but the last pop-up's button, so the control it names stays pressable.
  GameObject& card = ui.Node(root, "Card");
  ui.Fill(card);
  ui.Fill(ui.Node(card, "Edge"));
  Text& text = ui.Label(card, "Text", {.bold = true});
  text.wrap = true;
  text.maxLines = 3;
  text.shrinkToFit = true;
  pop = {&root, &text, ui.content().TextPair(look.text)};
  if (look.button) {
    Text* caption = nullptr;
    Pill(ui, card, "Done", caption, [&guide, step] { guide.ClickButton(step + 1); });
    caption->text = ui.Say("tutorial_done");
  }
  if (look.ring) ui.Fill(ui.Node(root, "Ring"));
  if (look.arrow) {
    // Beside the control on the card's side, pointing at it.
    GameObject& arrow = ui.Node(root, "Arrow");
    Image& picture = ui.Fill(arrow);
    bool below = arrow.transform.localPosition.y < card.transform.localPosition.y;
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

tutorial& BuildTutorial(Ui& base, GameObject& canvasRoot, VideoHandler& composer) {
  GameObject& layer = base.Stretched(canvasRoot, "Tutorial");
  Ui ui = base.For("Tutorial", layer);
  layer.AddComponent<Canvas>().sortingOrder = kGuideLayer;
  tutorial& guide = layer.AddComponent<tutorial>();
  guide.vh = &composer;

  // The start window: the language, asked in both.
  ShellWindow start =
      BuildShellWindow(ui, layer, "TutorialStart", kGuideLayer, "isOpened", Animator::WindowStyle::ScaleIn);
  Ui& startUi = start.ui;
  const Content& content = ui.content();
  auto both = [&content](std::string_view key) {
    const LocalizedText& pair = content.TextPair(key);
    return pair[0] + "\n" + pair[1];
  };
  startUi.Icon(*start.sheet, "Picture", "play");
  Text& welcome = startUi.Label(*start.sheet, "Title", {.bold = true});
  welcome.wrap = true;
  welcome.maxLines = 2;
  welcome.text = both("tutorial_welcome");
  Text& pick = startUi.Label(*start.sheet, "Pick");
  pick.wrap = true;
  pick.maxLines = 2;
  pick.text = both("tutorial_pick");
  Text* english = nullptr;
  Text* polish = nullptr;
  Pill(startUi, *start.sheet, "English", english, [&guide] { guide.SetLanguage(0); });
  Pill(startUi, *start.sheet, "Polski", polish, [&guide] { guide.SetLanguage(1); });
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
