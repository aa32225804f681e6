/*
 * Turns the content and the layout files into scene objects. Ui finds an entry by joining the
 * names from the screen's root down to the object, then takes the version for the current screen
 * shape; the functions after it use this to assemble bursts, focus looks, lists, windows and
 * pills. An object's name is therefore also the key to its look and its sound, and must be right
 * when the object is made. The window builders return pointers to their parts, to which the caller
 * adds texts and actions.
 */
#include "scene/SceneUi.h"

#include "audio/SoundsManager.h"
#include "game/Tags.h"
#include "income/DestroyAfterTime.h"
#include "platform/base/Luminance.h"
#include "platform/core/GridLayout.h"
#include "platform/core/InputField.h"
#include "platform/core/RectMask.h"
#include "platform/core/ScrollView.h"
#include "ui/DisplayPrefs.h"
#include "ui/FieldFocus.h"

namespace plk::sceneui {

void Ui::AddControlSound(GameObject& o, Button& button) {
  const auto& sounds = _content.controlSounds;
  // The control's own name is tried first, then the name with its parent's in front: "Close"
  // before "Sheet/Close". Without either entry the button stays silent. The names are read now, so
  // renaming the object later does not change its sound.
  auto it = sounds.find(o.name);
  if (it == sounds.end() && o.Parent()) it = sounds.find(o.Parent()->name + "/" + o.name);
  if (it == sounds.end()) return;
  // The player is looked up at the tap, so buttons built before it still find it.
  button.AddListener([&scene = _scene, sound = it->second] {
    if (auto* player = scene.ComponentWithTag<SoundsManager>(tags::kAudioManager)) player->Play(sound);
  });
}

const Look Ui::kNoLook;

std::string Ui::PathOf(const GameObject& parent, std::string_view name) const {
  std::string path(name);
  // Climbs to the root, leaving the root's own name out. "Note" under "Sheet" gives "Sheet/Note";
  // for a row whose root path is "List/Content/Row", its "Title" gives "List/Content/Row/Title". A
  // parent that is not under the root yields the names right up to the top.
  for (const GameObject* o = &parent; o && o != _root; o = o->Parent()) path = o->name + "/" + path;
  return _rootPath.empty() ? path : _rootPath + "/" + path;
}

const Shaped<Look>& Ui::ShapesOf(const GameObject& parent, std::string_view name) const {
  return ShapesAt(PathOf(parent, name));
}

const Shaped<Look>& Ui::ShapesAt(std::string_view path) const {
  // Static, because a reference to it is returned. A missing entry is logged and building goes on.
  static const Shaped<Look> kNone;
  const Shaped<Look>* found = _content.layout.Find(_file, path);
  if (!found) {
    // Shown as nothing; the layout check at start names the entry.
    _scene.log.Error(_content.layout.Fault());
    return kNone;
  }
  return *found;
}

const Look& Ui::LookOf(const GameObject& parent, std::string_view name) const {
  return ShapesOf(parent, name).On(_scene.screen);
}

Prefab Ui::Template(Prefab made) {
  // The trial copy hangs under an object called "LayoutCheck", so a prefab passed here must not
  // depend on its parent's name.
  if (_content.layout.checking == &_scene) made(_scene.CreateObject("LayoutCheck"));
  return made;
}

namespace {
// Outlasts the longest sparkle life given below, 1 second, so none is cut off when the object is
// destroyed.
constexpr float kBurstSeconds = 1.5f;
constexpr float kListWidth = 1000;
}  // namespace

Prefab BurstEffect(Ui& ui, std::string name, std::vector<std::string> colours) {
  // The prefab may be used long after this call, so it owns the name and the colours and refers to
  // the scene and the content, not to `ui`.
  return [&scene = ui.scene(), &content = ui.content(), name = std::move(name),
          colours = std::move(colours)](GameObject& parent) -> GameObject& {
    // This Ui has no layout file, so the node is given its place and size outright.
    Ui made(scene, content);
    GameObject& effect = made.Node(parent, name, {0, 0}, {10, 10});
    std::vector<Color> palette;
    for (const std::string& c : colours) palette.push_back(made.C(c));
    Effect(effect,
           {.sprite = "sparkle",
            .burst = 24,
            .speed = {350, 950},
            .gravity = -1100,
            .life = {0.5f, 1.0f},
            .size = {20, 42}},
           std::move(palette));
    effect.AddComponent<DestroyAfterTime>().timeToDestroy = kBurstSeconds;
    return effect;
  };
}

void AddFocusLook(Ui& ui, GameObject& field, InputField& input, Vec2 size, float radius) {
  constexpr float kRingWidth = 5;
  constexpr float kRingOutset = 8;
  // The caret: a rounded bar a little taller than a line of the field's text.
  constexpr float kCaretWidth = 4;
  constexpr float kCaretToLine = 1.3f;
  FieldFocus& focus = field.AddComponent<FieldFocus>();
  focus.field = &input;
  // The ring reaches 8 beyond the field on each side: a field of 600 by 100 gets a ring of 616 by
  // 116. The corner radius grows by the same 8, which keeps the two curves parallel.
  GameObject& ring =
      ui.Node(field, "FocusRing", {0, 0}, {size.x + 2 * kRingOutset, size.y + 2 * kRingOutset});
  ui.Fill(ring, ui.C("coral"), radius + kRingOutset).outlineWidth = kRingWidth;
  ring.SetActive(false);
  focus.ring = &ring;
  // A font size of 40 gives a caret 52 high. The input's textComponent should be set before this
  // call; without it the caret is half the field's height and starts in the middle.
  float height = input.textComponent ? input.textComponent->fontSize * kCaretToLine : size.y * 0.5f;
  float x = input.textComponent ? input.textComponent->Object().transform.localPosition.x : 0;
  GameObject& caret = ui.Node(field, "Caret", {x, 0}, {kCaretWidth, height});
  ui.Fill(caret, ui.C("coral"), kCaretWidth / 2);
  caret.SetActive(false);
  focus.caret = &caret;
}

GridLayout& ScrollingList(Ui& ui, GameObject& view, GameObject& content, std::string_view rowName) {
  // The entries are found by the current names of the view, the content and their parents, so both
  // objects must already be in place.
  const Look& place = ui.LookOf(*view.Parent(), view.name);
  const float gap = ui.LookOf(*content.Parent(), content.name).gap;
  const Vec2 row = ui.LookOf(content, rowName).size;
  PageInsets insets = Insets(ui.scene());
  // An entry's y is negative going down, so subtracting it adds to the distance: with an inset of
  // 294 and y = -100 the list starts 394 below the top of the screen.
  float top = insets.top - place.position.y;
  float bottom = insets.bottom + kListGapAboveBar;
  view.transform.anchorMin = {0, 0};
  view.transform.anchorMax = {1, 1};
  // Drawn at the bars' scale, and as tall before scaling as the band is after.
  const Screen& screen = ui.scene().screen;
  const float scale = kBarScale.On(screen);
  const float band = static_cast<float>(screen.height) - top - bottom;
  // The anchors stretch the view, so this is the difference from the parent's size, taken to be
  // the screen's. On a tall screen 2400 high with y = -100, top is 525, bottom 165 and the band
  // 1710. Divided by 0.85 that is about 2012, so the difference is about -388, and scaling brings
  // the height back to 1710.
  view.transform.sizeDelta = {-(kScreenWidth - kListWidth), band / scale - static_cast<float>(screen.height)};
  // Moves the centre to the middle of the band: with 394 above and 190 below it goes 102 down.
  view.transform.localPosition = {0, (bottom - top) / 2, 0};
  view.transform.localScale = {scale, scale, 1};
  view.AddComponent<RectMask>();
  // Lets a touch in the gaps between the rows land on the view.
  ui.HitArea(view);
  // Hung from the top edge with its pivot there, so the content grows downwards as rows are added.
  content.transform.anchorMin = {0, 1};
  content.transform.anchorMax = {1, 1};
  content.transform.pivot = {0.5f, 1};
  GridLayout& grid = content.AddComponent<GridLayout>();
  grid.cellSize = row;
  grid.spacing = {0, gap};
  grid.columns = 1;
  ScrollView& scroll = view.AddComponent<ScrollView>();
  scroll.horizontal = false;
  scroll.content = &content;
  return grid;
}

RewardWindow BuildRewardWindow(Ui& base, GameObject& parent, const RewardLook& look) {
  GameObject& window = base.Stretched(parent, look.name);
  Ui ui = base.For(look.name, window);
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  // The backdrop takes taps, which would otherwise reach the page behind.
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet");
  ui.Fill(sheet);
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = look.style;
  animator.windowSeconds = 0.3f;
  animator.sheet = &sheet;

  Modal& modal = window.AddComponent<Modal>();
  // Filled by position: the order must match the first members of RewardWindow. The window and the
  // sheet have the same type, so swapping them would still compile.
  RewardWindow parts{&window, &sheet, &animator, &modal};
  parts.title = &ui.Label(sheet, "Title", {.bold = true});
  parts.note = &ui.Label(sheet, look.noteName);
  Image& picture = ui.Icon(sheet, "Picture", look.picture);
  picture.color = ui.C(look.pictureColour);
  picture.shadow = look.pictureShadow;
  parts.amount = &ui.Label(sheet, "Amount", {.bold = true});
  parts.amountWithAd = &ui.Label(sheet, "AmountWithAd", {.bold = true});

  GameObject& take = ui.Node(sheet, look.buttonPrefix + "Take");
  ui.Fill(take).raycastTarget = true;
  // Press would need an action now, but the caller binds it later, so the taps, the button and the
  // sound are set up one by one.
  parts.take = &take.AddComponent<Button>();
  ui.AddControlSound(take, *parts.take);
  parts.takeCaption = &ui.Label(take, "Text", {.bold = true});

  GameObject& withAd = ui.Node(sheet, look.buttonPrefix + "WithAd");
  ui.Fill(withAd).raycastTarget = true;
  parts.withAd = &withAd.AddComponent<Button>();
  ui.AddControlSound(withAd, *parts.withAd);
  parts.withAdCaption = &ui.Label(withAd, "Text", {.bold = true});
  // Clicking the button also runs what the caller adds to it later. The pointer is copied because
  // `parts` is a local.
  modal.close = [take = parts.take] { take->Click(); };
  return parts;
}

}  // namespace plk::sceneui

namespace plk::sceneui {

SheetWindow BuildSheetWindow(Ui& base, GameObject& parent, const std::string& name) {
  GameObject& window = base.Stretched(parent, name);
  Ui ui = base.For(name, window);
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet");
  ui.Fill(sheet);
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = Animator::WindowStyle::ScaleIn;
  animator.windowSeconds = 0.3f;
  animator.sheet = &sheet;
  Modal& modal = window.AddComponent<Modal>();
  SheetWindow parts{&window, &sheet, &animator, &modal};
  parts.title = &ui.Label(sheet, "Title", {.bold = true});
  parts.title->shrinkToFit = true;
  GameObject& close = ui.Node(sheet, "Close");
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close");
  parts.close = &close.AddComponent<Button>();
  ui.AddControlSound(close, *parts.close);
  modal.close = [button = parts.close] { button->Click(); };
  return parts;
}

float Ui::TextScale() const {
  return display::TextScale(_scene.prefs);
}

std::string Ui::CaptionColourOn(const Look& look, float fontSize) const {
  // Where there is an outline or no colour, white is chosen without measuring any contrast.
  if (look.colour.empty() || look.outline > 0) return "white";
  const Color fill = C(look.colour);
  return ContrastRatio(C("white"), fill) >= RequiredContrast(fontSize) ? "white" : "ink";
}

Button& PillButton(Ui& ui, GameObject& parent, const std::string& name, const std::string& caption,
                   std::function<void()> onClick) {
  // Every pill's caption: inset from its ends and edges, in one size.
  constexpr Vec2 kCaptionInset{30, 20};
  constexpr float kCaptionSize = 36;
  const Look& look = ui.LookOf(parent, name);
  GameObject& o = ui.Node(parent, name, look);
  // Half the height as radius gives round ends, whatever radius the entry has.
  ui.Fill(o, ui.Colour(look), look.size.y / 2);
  Button& button = ui.Press(o, std::move(onClick));
  // The look is made here, so a pill needs no "Text" entry in the layout. A pill of 400 by 100
  // leaves its caption 370 by 80, which is 15 free at each end and 10 above and below.
  Text& text = ui.Label(o, "Text",
                        {.size = look.size - kCaptionInset,
                         .fontSize = kCaptionSize,
                         .colour = ui.CaptionColourOn(look, kCaptionSize)},
                        {.bold = true});
  text.text = caption;
  text.shrinkToFit = true;
  return button;
}

}  // namespace plk::sceneui
