#include "platform/core/Canvas.h"
#include "platform/core/Text.h"
#include "scene/Builders.h"
#include "ui/LinkFeedback.h"
#include "ui/ShortNotice.h"

namespace plk::sceneui {

namespace {
// Over the windows, under the save notice.
constexpr int kNoticeLayer = 90;
}  // namespace

void BuildShortNotice(Ui& base, GameObject& canvasRoot) {
  GameObject& layer = base.Stretched(canvasRoot, "ShortNotice");
  Ui ui = base.For("ShortNotice", layer);
  layer.AddComponent<Canvas>().sortingOrder = kNoticeLayer;
  ShortNotice& notice = layer.AddComponent<ShortNotice>();
  // Below the middle of the screen by as much as the windows' sheets keep free between their contents
  // and their buttons, so the line covers no button of a window; on the home page it stands above the
  // salary.
  GameObject& banner = ui.Node(layer, "Banner");
  ui.Fill(banner);
  ui.Fill(ui.Node(banner, "Edge"));
  Text& line = ui.Label(banner, "Text", {.bold = true});
  // One short line; a long translation draws a little smaller rather than wrap.
  line.shrinkToFit = true;
  notice.banner = &banner;
  notice.line = &line;
  banner.SetActive(false);
  layer.AddComponent<LinkFeedback>().failed_s = ui.content().TextPair("link_failed");
}

}  // namespace plk::sceneui
