#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ScreenShape.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/Localized.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "scene/Content.h"

namespace plk {
class GridLayout;
class InputField;
}  // namespace plk

// Building blocks of the game scene, shared by the files that build its pages and windows.
namespace plk::sceneui {

constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};

// Drawing layers, bottom to top.
constexpr int kPageLayer = 0;
constexpr int kHudLayer = 2;
constexpr int kNewVideoLayer = 4;
constexpr int kEffectsLayer = 5;
constexpr int kWindowLayer = 10;

// The width of the logical screen; its height varies with the device.
constexpr float kScreenWidth = 1080;
// Both bars are drawn smaller on tall screens; the salary line and the pages' lists take the same scale,
// so that everything lines up in one column.
constexpr Shaped<float> kBarScale{.normal = 1, .tall = 0.85f};
// Lists end this far above the bottom bar.
constexpr float kListGapAboveBar = 20;

// The band of the screen free for a page's content, between the status card and the bottom bar; both
// bars are compact on tall screens.
struct PageInsets {
  float top = 0;
  float bottom = 0;
};
inline PageInsets Insets(const Scene& scene) {
  constexpr Shaped<PageInsets> kInsets{.normal = {294, 170}, .tall = {425, 145}};
  return kInsets.On(scene.screen);
}

// Makes the scene's objects and widgets with the look of the game: the content's colours and texts.
class Ui {
 public:
  Ui(Scene& scene, const Content& content) : _scene(scene), _content(content) {}

  GameObject& Node(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec2 pivot = kCenter,
                   Vec2 anchor = kCenter) {
    GameObject& o = _scene.CreateObject(std::move(name), &parent);
    o.transform.anchorMin = o.transform.anchorMax = anchor;
    o.transform.pivot = pivot;
    o.transform.localPosition = {position.x, position.y, 0};
    o.transform.sizeDelta = size;
    return o;
  }
  GameObject& Stretched(GameObject& parent, std::string name) {
    GameObject& o = _scene.CreateObject(std::move(name), &parent);
    o.transform.Stretch();
    return o;
  }
  Image& Fill(GameObject& o, Color color, float radius = 0) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = radius;
    image.raycastTarget = false;
    return image;
  }
  Image& Icon(GameObject& parent, std::string name, std::string sprite, Vec2 position, float size,
              Color color) {
    Image& image = Fill(Node(parent, std::move(name), position, {size, size}), color);
    image.sprite = std::move(sprite);
    image.preserveAspect = true;
    return image;
  }
  Text& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, float fontSize, bool bold,
              Color color, Text::Align align = Text::Align::Center, bool shadow = false) {
    Vec2 pivot = align == Text::Align::Start ? kLeft : align == Text::Align::End ? kRight : kCenter;
    Text& text = Node(parent, std::move(name), position, size, pivot).AddComponent<Text>();
    text.fontSize = fontSize;
    text.bold = bold;
    text.color = color;
    text.horizontal = align;
    text.shadow = shadow;
    return text;
  }
  Button& Press(GameObject& o, std::function<void()> onClick) {
    if (auto* image = o.GetComponent<Image>()) image->raycastTarget = true;
    Button& button = o.AddComponent<Button>();
    button.AddListener(std::move(onClick));
    AddControlSound(o, button);
    return button;
  }
  // Gives the button the effect that the content names for its control, if any.
  void AddControlSound(GameObject& o, Button& button);
  // An invisible area that takes taps.
  Image& HitArea(GameObject& o) {
    Image& area = Fill(o, Color{0, 0, 0, 0});
    area.raycastTarget = true;
    return area;
  }
  std::string Say(std::string_view key) const { return Localize(_content.TextPair(key), _scene.prefs); }
  Color C(std::string_view key) const { return _content.Colour(key); }
  const Content& content() const { return _content; }
  Scene& scene() const { return _scene; }

 private:
  Scene& _scene;
  const Content& _content;
};

// The text of `key` in the language of the moment, for lines made when something is tapped.
inline std::string SayNow(const Scene& scene, const Content& content, std::string_view key) {
  return Localize(content.TextPair(key), scene.prefs);
}

// How one particle effect of the scene looks and moves.
struct EffectLook {
  const char* sprite = "";
  int burst = 0;
  float rate = 0;  // per second while playing; above zero makes it loop
  Vec2 angle{0, 360};
  Vec2 speed{200, 600};
  float gravity = -900;
  Vec2 life{0.5f, 1};
  Vec2 size{10, 24};
  float spread = 0;
  bool shrink = true;
};

inline ParticleSystem& Effect(GameObject& o, const EffectLook& look, std::vector<Color> colors) {
  ParticleSystem& ps = o.AddComponent<ParticleSystem>();
  ps.sprite = look.sprite;
  ps.burst = look.burst;
  ps.ratePerSecond = look.rate;
  ps.loop = look.rate > 0;
  ps.angleMin = look.angle.x;
  ps.angleMax = look.angle.y;
  ps.speedMin = look.speed.x;
  ps.speedMax = look.speed.y;
  ps.gravity = look.gravity;
  ps.lifeMin = look.life.x;
  ps.lifeMax = look.life.y;
  ps.sizeMin = look.size.x;
  ps.sizeMax = look.size.y;
  ps.spread = look.spread;
  ps.shrink = look.shrink;
  ps.colors = std::move(colors);
  return ps;
}

// A page of the shell: a canvas with the page background and a title.
inline Canvas& Page(Ui& ui, GameObject& parent, const std::string& name, std::string_view title) {
  GameObject& page = ui.Stretched(parent, name);
  Canvas& canvas = page.AddComponent<Canvas>();
  canvas.sortingOrder = kPageLayer;
  ui.Fill(page, ui.C("ink")).raycastTarget = true;
  Text& heading =
      ui.Label(page, "Title", {0, -(Insets(ui.scene()).top + 76)}, {1000, 80}, 56, true, ui.C("white"));
  heading.text = ui.Say(title);
  heading.Object().transform.anchorMin = heading.Object().transform.anchorMax = kTop;
  return canvas;
}

// A copy of this makes a short burst of stars under the player's finger that removes itself.
Prefab BurstEffect(Ui& ui, std::string name, std::vector<std::string> colours);

// Makes `view` the page's scrolling list, from under the page title (`belowTitle` under the status
// card) to just above the bottom bar, with `content` holding one row per line.
GridLayout& ScrollingList(Ui& ui, GameObject& view, GameObject& content, float belowTitle, Vec2 row,
                          float gap);

// The focus look of a text field of `size`: a coral ring around it and a blinking caret after its text,
// both shown only while it has the keyboard.
void AddFocusLook(Ui& ui, GameObject& field, InputField& input, Vec2 size, float radius);

// The reward windows share one layout: a title and a note, a picture, the plain and the advertisement
// amount, and under them the take button (outlined) and the advertisement button.
struct RewardLook {
  std::string name;
  // Before "Take" and "WithAd" in the buttons' names, so scripts can tell the windows' buttons apart.
  std::string buttonPrefix;
  Animator::WindowStyle style = Animator::WindowStyle::ScaleIn;
  // The line under the title.
  std::string noteName = "Note";
  std::string picture;
  std::string pictureColour = "white";
  bool pictureShadow = false;
};
struct RewardWindow {
  GameObject* window = nullptr;
  GameObject* sheet = nullptr;
  Animator* animator = nullptr;
  Text* title = nullptr;
  Text* note = nullptr;
  Text* amount = nullptr;
  Text* amountWithAd = nullptr;
  // Its caller binds what taking does.
  Button* take = nullptr;
  Text* takeCaption = nullptr;
  // Its caller binds it to the window's advertisement offer.
  Button* withAd = nullptr;
  Text* withAdCaption = nullptr;
};
RewardWindow BuildRewardWindow(Ui& ui, GameObject& parent, const RewardLook& look);

}  // namespace plk::sceneui

namespace plk::sceneui {

// A window of the game's own over everything: a dimmed backdrop that takes the taps under it and a
// sheet that scales in, with a title at its top and a close control in its corner.
struct SheetWindow {
  GameObject* window = nullptr;
  GameObject* sheet = nullptr;
  Animator* animator = nullptr;
  Text* title = nullptr;
  // Its caller binds what closing does.
  Button* close = nullptr;
};
SheetWindow BuildSheetWindow(Ui& ui, GameObject& parent, const std::string& name, Vec2 sheetSize);
// A rounded button with a caption, in one colour.
Button& PillButton(Ui& ui, GameObject& parent, const std::string& name, Vec2 position, Vec2 size,
                   Color colour, const std::string& caption, std::function<void()> onClick);

}  // namespace plk::sceneui
