#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "scene/SceneUi.h"

// Pieces shared by the shell's windows: settings, privacy, the profile editor and the first-run guide.
namespace plk::sceneui {

// Above the game's windows: the guide's pop-ups, then the privacy window over everything but the
// save notice.
constexpr int kGuideLayer = 50;
constexpr int kPrivacyLayer = 60;

struct ShellWindow {
  GameObject* window = nullptr;
  GameObject* sheet = nullptr;
  Animator* animator = nullptr;
  // Its caller binds what Escape does (nothing for a window that waits for its answer).
  Modal* modal = nullptr;
  // Made for the window's layout file.
  Ui ui;
};

// A dimmed full-screen window with a rounded sheet that the animator's parameter opens and closes; its
// layout file is named after it.
inline ShellWindow BuildShellWindow(Ui& base, GameObject& parent, const std::string& name, int layer,
                                    std::string parameter,
                                    Animator::WindowStyle style = Animator::WindowStyle::SlideUp) {
  GameObject& window = base.Stretched(parent, name);
  Ui ui = base.For(name, window);
  window.AddComponent<Canvas>().sortingOrder = layer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet");
  ui.Fill(sheet).raycastTarget = true;
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = style;
  animator.windowParameter = std::move(parameter);
  animator.windowSeconds = 0.3f;
  animator.sheet = &sheet;
  return {&window, &sheet, &animator, &window.AddComponent<Modal>(), ui};
}

// A pill button with a caption, in the colour and outline of its entry (coral for the main action,
// outlined for the other).
inline Button& Pill(Ui& ui, GameObject& parent, std::string name, Text*& caption,
                    std::function<void()> onClick) {
  // Every pill's caption: inset from its ends and edges, in one size.
  constexpr Vec2 kCaptionInset{30, 16};
  constexpr float kCaptionSize = 38;
  const Look& look = ui.LookOf(parent, name);
  GameObject& node = ui.Node(parent, std::move(name), look);
  ui.Fill(node, ui.Colour(look), look.size.y / 2).outlineWidth = look.outline;
  Button& button = ui.Press(node, std::move(onClick));
  caption = &ui.Label(node, "Text",
                      {.size = look.size - kCaptionInset,
                       .fontSize = kCaptionSize,
                       .colour = ui.CaptionColourOn(look, kCaptionSize)},
                      {.bold = true});
  caption->shrinkToFit = true;
  return button;
}

// The first object of that name under `root`, depth first; nullptr when there is none.
inline GameObject* FindUnder(GameObject& root, std::string_view name) {
  for (const auto& child : root.Children()) {
    if (child->name == name) return child.get();
    if (GameObject* found = FindUnder(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace plk::sceneui
