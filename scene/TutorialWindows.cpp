#include <cmath>
#include <string>

#include "create/VideoHandler.h"
#include "feed/EmptyWatch.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/Utf8.h"
#include "platform/core/Button.h"
#include "platform/core/InputField.h"
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/PanelHandler.h"
#include "ui/SettingsHandler.h"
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
    {"tutorial_5", true, true},
    // The ring alone: an arrow would sit on other controls.
    {"tutorial_6", true},
    {"tutorial_7", true},
    {"tutorial_8", false, true},
    {"tutorial_9", true, true},
    {"tutorial_10", true, true},
    {"tutorial_11", true, true},
    {"tutorial_12", false, false, true},
};

bool Under(const GameObject& object, const GameObject& ancestor) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (o == &ancestor) return true;
  return false;
}

// A rate one heat-meter step above the 0.5 every start begins at.
constexpr float kRaisedRate = 0.55f;

// Whether a window of the game is open (asked to be) that does not hold `control`: the guide then
// steps aside. Its own windows do not count.
bool WindowAboveGuide(Scene& scene, const GameObject& guide, const GameObject* control) {
  if (scene.FindWithTag(tags::kAdSpot)) return true;
  for (Animator* animator : scene.FindObjectsOfType<Animator>()) {
    if (animator->windowStyle == Animator::WindowStyle::None || !animator->WindowOpen()) continue;
    const GameObject& window = animator->Object();
    if (Under(window, guide)) continue;
    if (control && Under(*control, window)) continue;
    return true;
  }
  return false;
}

// Where each step points and when it is done, by what the player can see: the pages, the composer,
// the meter. Steps 7 to 9 move on by their controls (publishing, a tap on the video, Withdraw).
void WireSteps(tutorial& guide, GameObject& canvasRoot, VideoHandler& composer) {
  Scene& scene = guide.GetScene();
  auto panels = [&scene] { return scene.ComponentWithTag<PanelHandler>(tags::kPanelHandler); };
  auto on = [panels](PanelHandler::panel page) {
    PanelHandler* shell = panels();
    return shell && shell->p == page;
  };
  auto newVideoPage = [panels] {
    PanelHandler* shell = panels();
    return shell && shell->CameraCanvas && shell->CameraCanvas->enabled;
  };
  auto composerOpen = [&composer] { return composer.anim && composer.anim->GetBool("isOpened"); };
  GameObject* bar = FindUnder(canvasRoot, "BottomBar");
  auto barButton = [bar](const char* name) -> std::function<GameObject*()> {
    GameObject* button = bar ? bar->Find(name) : nullptr;
    return [button] { return button; };
  };
  GameObject* publishClip = FindUnder(canvasRoot, "NewVideoPage");
  if (publishClip) publishClip = publishClip->Find("PublishClip");
  GameObject* sheet = composer.anim ? composer.anim->Object().Find("Sheet") : nullptr;
  GameObject* description = sheet ? sheet->Find("Description") : nullptr;
  GameObject* strip = sheet ? sheet->Find("Strip") : nullptr;
  GameObject* publish = sheet ? sheet->Find("Publish") : nullptr;
  GameObject* withdraw = FindUnder(canvasRoot, "Withdraw");
  GameObject* rate = FindUnder(canvasRoot, "Rate");
  GameObject* youButton = bar ? bar->Find("You") : nullptr;
  GameObject* gear = FindUnder(canvasRoot, "YouPage");
  if (gear) gear = gear->Find("Settings");
  GameObject* newButton = bar ? bar->Find("New") : nullptr;
  auto inComposer = [composerOpen](GameObject* control) {
    return [composerOpen, control]() -> GameObject* { return composerOpen() ? control : nullptr; };
  };

  guide.pointsAt = {
      barButton("Upgrades"),
      barButton("Deals"),
      barButton("You"),
      barButton("New"),
      // The stock clip on the new-video page, the description in the composer, else back to +.
      [=]() -> GameObject* {
        if (composerOpen()) return description;
        return newVideoPage() ? publishClip : newButton;
      },
      inComposer(strip),
      inComposer(publish),
      {},
      [withdraw] { return withdraw; },
      [rate] { return rate; },
      // The gear on the profile page, or the way to that page.
      [=]() -> GameObject* { return on(PanelHandler::panel::you) ? gear : youButton; },
      {},
  };
  auto settingsOpen = [&scene] {
    auto* settings = scene.FindObjectOfType<SettingsHandler>();
    return settings && settings->IsOpen();
  };
  auto save = [&scene] { return scene.ComponentWithTag<SaveScript>(tags::kGameManager); };
  guide.stepDone = {
      [on] { return on(PanelHandler::panel::upgrades); },
      [on] { return on(PanelHandler::panel::inbox); },
      [on] { return on(PanelHandler::panel::you); },
      [=] { return newVideoPage() || composerOpen(); },
      [&composer, composerOpen] {
        return composerOpen() && composer.inptf &&
               Utf8Length(composer.inptf->text) >= VideoHandler::kShortestDescription;
      },
      {},
      {},
      {},
      {},
      // Tapping fast has raised the rate once.
      [save] {
        SaveScript* s = save();
        return s && s->eCPM > kRaisedRate;
      },
      settingsOpen,
      {},
  };
  guide.timedSteps = false;
  // The empty channel's own arrow keeps away while a pop-up of the guide is up: one arrow at a time.
  if (auto* empty = scene.FindObjectOfType<EmptyWatch>())
    empty->pointerHidden = [&scene] {
      auto* shown = scene.FindObjectOfType<tutorial>();
      return shown && shown->popUpIndex >= 1 && scene.prefs.GetInt("didTutorial", 0) == 0;
    };
  guide.windowAbove = [&scene, &guide](GameObject* control) {
    return WindowAboveGuide(scene, guide.Object(), control);
  };
}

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
  if (look.ring) {
    GameObject& ring = ui.Node(root, "Ring");
    ui.Fill(ring);
    pop.ring = &ring;
  }
  if (look.arrow) {
    // Beside the control on the card's side, pointing at it.
    GameObject& arrow = ui.Node(root, "Arrow");
    Image& picture = ui.Fill(arrow);
    bool below = arrow.transform.localPosition.y < card.transform.localPosition.y;
    picture.sprite = below ? "arrow_down" : "arrow_up";
    picture.preserveAspect = true;
    pop.arrow = &arrow;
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
  WireSteps(guide, canvasRoot, composer);
  // Only a publish that went through: the composer closes on it.
  composer.PublishButton->AddListener([&composer] {
    if (!composer.anim->GetBool("isOpened")) Step(composer.GetScene(), tutorial::kTapVideo);
  });
  return guide;
}

}  // namespace plk::sceneui
