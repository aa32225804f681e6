#include "game/SaveScript.h"
#include "platform/core/Canvas.h"
#include "platform/core/Text.h"
#include "scene/Builders.h"

namespace plk::sceneui {

namespace {
// Above everything, windows included: a player must see that progress is not being kept.
constexpr int kNoticeLayer = 100;
constexpr Vec2 kNoticeSize{960, 130};
constexpr float kNoticeGap = 20;
}  // namespace

void BuildSaveNotice(Ui& ui, GameObject& canvasRoot, SaveScript& save) {
  GameObject& layer = ui.Stretched(canvasRoot, "SaveNotice");
  layer.AddComponent<Canvas>().sortingOrder = kNoticeLayer;
  // Just below the top bar, where it covers no button.
  float y = -(Insets(ui.scene()).top + kNoticeGap + kNoticeSize.y / 2);
  GameObject& banner = ui.Node(layer, "Banner", {0, y}, kNoticeSize, kCenter, kTop);
  ui.Fill(banner, ui.C("ink"), 24);
  Text& text =
      ui.Label(banner, "Text", {0, 0}, {kNoticeSize.x - 60, kNoticeSize.y - 20}, 36, true, ui.C("white"));
  // The Polish sentence is longer than the English one; both stay inside the banner.
  text.wrap = true;
  text.maxLines = 2;
  text.shrinkToFit = true;
  save.saveNotice_text = &text;
  save.saveNotice_s = ui.content().TextPair("save_failed");
  save.restoredNotice_s = ui.content().TextPair("save_restored");
  save.saveNotice = &layer;
  layer.SetActive(false);
}

}  // namespace plk::sceneui
