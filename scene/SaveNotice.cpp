#include "game/SaveScript.h"
#include "platform/core/Canvas.h"
#include "platform/core/Text.h"
#include "scene/Builders.h"

namespace plk::sceneui {

namespace {
// Above everything, windows included: a player must see that progress is not being kept.
constexpr int kNoticeLayer = 100;
}  // namespace

void BuildSaveNotice(Ui& base, GameObject& canvasRoot, SaveScript& save) {
  GameObject& layer = base.Stretched(canvasRoot, "SaveNotice");
  Ui ui = base.For("SaveNotice", layer);
  layer.AddComponent<Canvas>().sortingOrder = kNoticeLayer;
  // Just below the top bar, where it covers no button: its top edge the entry's y under the status card.
  Look place = ui.LookOf(layer, "Banner");
  place.position.y -= Insets(ui.scene()).top + place.size.y / 2;
  GameObject& banner = ui.Node(layer, "Banner", place);
  ui.Fill(banner);
  Text& text = ui.Label(banner, "Text", {.bold = true});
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
