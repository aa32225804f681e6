#pragma once

#include <algorithm>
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
#include "platform/core/Modal.h"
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

// How a label's text is set: weight, alignment (which also sets its pivot, unless the layout gives one)
// and a drop shadow.
struct TextStyle {
  bool bold = false;
  Text::Align align = Text::Align::Center;
  bool shadow = false;
};

// Makes the scene's objects and widgets with the look of the game: the content's colours and texts,
// and the places and sizes of the screen's layout file. A Ui made for a screen (`For`) looks each
// object up by its path under the screen's top object; the builder keeps the structure and the wiring.
class Ui {
 public:
  Ui(Scene& scene, const Content& content) : _scene(scene), _content(content) {}

  // The same, reading the layout file `file` (data/layout/<file>.json), whose entries are the paths of
  // objects under `root`; `rootPath`, when given, is the path of `root` itself in the file (a numbered
  // copy of a template, "List/Content/Row" for "Row3").
  Ui For(std::string file, GameObject& root, std::string rootPath = "") const {
    Ui ui(_scene, _content);
    ui._file = std::move(file);
    ui._root = &root;
    ui._rootPath = std::move(rootPath);
    return ui;
  }

  // The entry of the object `name` about to be made under `parent`, for this screen's shape; a builder
  // that works a value out takes a copy, changes it and passes it on.
  const Look& LookOf(const GameObject& parent, std::string_view name) const;
  // Both shapes' entries, for a component that moves the object when the screen is tall.
  const Shaped<Look>& ShapesOf(const GameObject& parent, std::string_view name) const;
  // The entry at a path under the screen's top object, for a builder that is not making the object.
  const Shaped<Look>& ShapesAt(std::string_view path) const;

  // An object placed by its entry.
  GameObject& Node(GameObject& parent, std::string name) {
    const Look& look = LookOf(parent, name);
    return Node(parent, std::move(name), look);
  }
  GameObject& Node(GameObject& parent, std::string name, const Look& look) {
    return Node(parent, std::move(name), look.position, look.size, look.pivot, look.anchor);
  }
  GameObject& Node(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec2 pivot = kCenter,
                   Vec2 anchor = kCenter) {
    GameObject& o = _scene.CreateObject(std::move(name), &parent);
    o.transform.anchorMin = o.transform.anchorMax = anchor;
    o.transform.pivot = pivot;
    o.transform.localPosition = {position.x, position.y, 0};
    o.transform.sizeDelta = size;
    return o;
  }
  // An object that only carries components: no place and no size on the screen.
  GameObject& Holder(GameObject& parent, std::string name) {
    return Node(parent, std::move(name), {0, 0}, {0, 0});
  }
  GameObject& Stretched(GameObject& parent, std::string name) {
    GameObject& o = _scene.CreateObject(std::move(name), &parent);
    o.transform.Stretch();
    return o;
  }
  // A fill in the colour, corner radius and outline of the object's entry.
  Image& Fill(GameObject& o) {
    const Look& look = &o == _root             ? ShapesAt(_rootPath).On(_scene.screen)
                       : o.Parent() != nullptr ? LookOf(*o.Parent(), o.name)
                                               : kNoLook;
    Image& image = Fill(o, Colour(look), look.radius);
    image.outlineWidth = look.outline;
    return image;
  }
  Image& Fill(GameObject& o, Color color, float radius = 0) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = radius;
    image.raycastTarget = false;
    return image;
  }
  // A picture of the sprite, square, in the colour of its entry.
  Image& Icon(GameObject& parent, std::string name, std::string sprite) {
    const Look& look = LookOf(parent, name);
    return Icon(parent, std::move(name), std::move(sprite), look);
  }
  Image& Icon(GameObject& parent, std::string name, std::string sprite, const Look& look) {
    Image& image = Fill(Node(parent, std::move(name), look), Colour(look));
    image.sprite = std::move(sprite);
    image.preserveAspect = true;
    return image;
  }
  // A line of text in the font size and colour of its entry.
  Text& Label(GameObject& parent, std::string name, TextStyle style = {}) {
    const Look& look = LookOf(parent, name);
    return Label(parent, std::move(name), look, style);
  }
  Text& Label(GameObject& parent, std::string name, const Look& look, TextStyle style = {}) {
    Vec2 pivot = look.Has(Look::kPivot)              ? look.pivot
                 : style.align == Text::Align::Start ? kLeft
                 : style.align == Text::Align::End   ? kRight
                                                     : kCenter;
    // The player's text size grows the text, and its box's height where a line would no longer fit.
    const float scale = std::min(TextScale(), look.textGrowth);
    const float height = std::max(look.size.y, look.fontSize * scale * kLineHeight);
    Text& text = Node(parent, std::move(name), look.position, {look.size.x, height}, pivot, look.anchor)
                     .AddComponent<Text>();
    text.fontSize = look.fontSize * scale;
    text.bold = style.bold;
    if (!look.colour.empty()) text.color = Colour(look);
    text.horizontal = style.align;
    text.shadow = style.shadow;
    return text;
  }
  // The player's text size as a factor (1, 1.25, 1.5).
  float TextScale() const;
  // A line's height for its font size, where a growing text's box must make room.
  static constexpr float kLineHeight = 1.3f;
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
  // `made` as it is; when the layout is being checked, also built once now, so the entries it asks for
  // are asked for.
  Prefab Template(Prefab made);
  std::string Say(std::string_view key) const { return Localize(_content.TextPair(key), _scene.prefs); }
  Color C(std::string_view key) const { return _content.Colour(key); }
  // The theme colour a caption of `fontSize` takes on the fill of `look`: white wherever it reads (on the
  // dark fills, on coral, on an outlined pill), ink on the light fills (sky, mint, gold).
  std::string CaptionColourOn(const Look& look, float fontSize) const;
  // The entry's colour with its alpha.
  Color Colour(const Look& look) const {
    Color colour = C(look.colour);
    return look.Has(Look::kAlpha) ? colour.WithAlpha(look.alpha) : colour;
  }
  const Content& content() const { return _content; }
  Scene& scene() const { return _scene; }

 private:
  static const Look kNoLook;
  std::string PathOf(const GameObject& parent, std::string_view name) const;

  Scene& _scene;
  const Content& _content;
  std::string _file;
  GameObject* _root = nullptr;
  std::string _rootPath;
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

// A page of the shell: a canvas with the page background and a title. Its layout file is named after
// it, and places the title from under the status card.
inline Canvas& Page(Ui& ui, GameObject& parent, const std::string& name, std::string_view title) {
  GameObject& page = ui.Stretched(parent, name);
  Ui shell = ui.For(name, page);
  Canvas& canvas = page.AddComponent<Canvas>();
  canvas.sortingOrder = kPageLayer;
  shell.Fill(page, shell.C("ink")).raycastTarget = true;
  Look place = shell.LookOf(page, "Title");
  place.position.y -= Insets(ui.scene()).top;
  shell.Label(page, "Title", place, {.bold = true}).text = shell.Say(title);
  return canvas;
}

// A copy of this makes a short burst of stars under the player's finger that removes itself.
Prefab BurstEffect(Ui& ui, std::string name, std::vector<std::string> colours);

// Makes `view` the page's scrolling list, from under the page title to just above the bottom bar, with
// `content` holding one row per line. The entries: the view's y is its top from the top of the page's
// band (under the status card), the content's gap is between its rows, and the size of the row
// `rowName` under it is the size of each.
GridLayout& ScrollingList(Ui& ui, GameObject& view, GameObject& content, std::string_view rowName);

// The focus look of a text field of `size`: a coral ring around it and a blinking caret after its text,
// both shown only while it has the keyboard.
void AddFocusLook(Ui& ui, GameObject& field, InputField& input, Vec2 size, float radius);

// The reward windows share one structure: a title and a note, a picture, the plain and the
// advertisement amount, and under them the take button (outlined) and the advertisement button. Each
// window's layout file is named after it.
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
  // Escape takes the plain amount, as the take button does.
  Modal* modal = nullptr;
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
// sheet that scales in, with a title at its top and a close control in its corner. Its layout file is
// named after it.
struct SheetWindow {
  GameObject* window = nullptr;
  GameObject* sheet = nullptr;
  Animator* animator = nullptr;
  // Escape presses the close control.
  Modal* modal = nullptr;
  Text* title = nullptr;
  // Its caller binds what closing does.
  Button* close = nullptr;
};
SheetWindow BuildSheetWindow(Ui& ui, GameObject& parent, const std::string& name);
// A rounded button with a caption, in the colour of its entry.
Button& PillButton(Ui& ui, GameObject& parent, const std::string& name, const std::string& caption,
                   std::function<void()> onClick);

}  // namespace plk::sceneui
