#include "scene/SceneUi.h"

#include "audio/SoundsManager.h"
#include "game/Tags.h"
#include "income/DestroyAfterTime.h"
#include "platform/GridLayout.h"
#include "platform/RectMask.h"
#include "platform/ScrollView.h"

namespace plk::sceneui {

void Ui::AddControlSound(GameObject& o, Button& button) {
  const auto& sounds = _content.controlSounds;
  auto it = sounds.find(o.name);
  if (it == sounds.end() && o.Parent()) it = sounds.find(o.Parent()->name + "/" + o.name);
  if (it == sounds.end()) return;
  // The player is looked up at the tap, so buttons built before it still find it.
  button.AddListener([&scene = _scene, sound = it->second] {
    if (auto* player = scene.ComponentWithTag<SoundsManager>(tags::kAudioManager)) player->Play(sound);
  });
}

namespace {
constexpr float kBurstSeconds = 1.5f;
constexpr float kListWidth = 1000;
}  // namespace

Prefab BurstEffect(Ui& ui, std::string name, std::vector<std::string> colours) {
  return [&scene = ui.scene(), &content = ui.content(), name = std::move(name),
          colours = std::move(colours)](GameObject& parent) -> GameObject& {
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

GridLayout& ScrollingList(Ui& ui, GameObject& view, GameObject& content, float belowTitle, Vec2 row,
                          float gap) {
  PageInsets insets = Insets(ui.scene());
  float top = insets.top + belowTitle;
  float bottom = insets.bottom + kListGapAboveBar;
  view.transform.anchorMin = {0, 0};
  view.transform.anchorMax = {1, 1};
  view.transform.sizeDelta = {-(kScreenWidth - kListWidth), -(top + bottom)};
  view.transform.localPosition = {0, (bottom - top) / 2, 0};
  view.AddComponent<RectMask>();
  ui.HitArea(view);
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

RewardWindow BuildRewardWindow(Ui& ui, GameObject& parent, const RewardLook& look) {
  GameObject& window = ui.Stretched(parent, look.name);
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet", {0, -220}, {960, 820});
  ui.Fill(sheet, ui.C("raised"), 32);
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = look.style;
  animator.windowSeconds = 0.3f;
  animator.sheet = &sheet;

  RewardWindow parts{&window, &sheet, &animator};
  parts.title = &ui.Label(sheet, "Title", {0, 330}, {880, 70}, 54, true, ui.C("white"));
  parts.note = &ui.Label(sheet, look.noteName, {0, 262}, {880, 44}, 30, false, ui.C("muted"));
  Image& picture = ui.Icon(sheet, "Picture", look.picture, {0, 120}, 180, ui.C(look.pictureColour));
  picture.shadow = look.pictureShadow;
  parts.amount = &ui.Label(sheet, "Amount", {-230, -70}, {420, 80}, 60, true, ui.C("gold"));
  parts.amountWithAd = &ui.Label(sheet, "AmountWithAd", {230, -70}, {420, 80}, 60, true, ui.C("mint"));

  GameObject& take = ui.Node(sheet, look.buttonPrefix + "Take", {-230, -250}, {400, 120});
  Image& outline = ui.Fill(take, ui.C("coral"), 60);
  outline.outlineWidth = 5;
  outline.raycastTarget = true;
  parts.take = &take.AddComponent<Button>();
  ui.AddControlSound(take, *parts.take);
  parts.takeCaption = &ui.Label(take, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));

  GameObject& withAd = ui.Node(sheet, look.buttonPrefix + "WithAd", {230, -250}, {400, 120});
  ui.Fill(withAd, ui.C("coral"), 60).raycastTarget = true;
  parts.withAd = &withAd.AddComponent<Button>();
  ui.AddControlSound(withAd, *parts.withAd);
  parts.withAdCaption = &ui.Label(withAd, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
  return parts;
}

}  // namespace plk::sceneui
