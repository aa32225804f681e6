#include "platform/core/Canvas.h"
#include "platform/core/Text.h"
#include "scene/Builders.h"
#include "ui/ShortNotice.h"

namespace plk::sceneui {

namespace {
// Over the windows, under the save notice.
constexpr int kNoticeLayer = 90;
constexpr Vec2 kBannerSize{900, 110};
// Below the middle of the screen by as much as the windows' sheets keep free between their contents and
// their buttons, so the line covers no button of a window; on the home page it stands above the salary.
constexpr float kBelowCentre = 485;
}  // namespace

void BuildShortNotice(Ui& ui, GameObject& canvasRoot) {
  GameObject& layer = ui.Stretched(canvasRoot, "ShortNotice");
  layer.AddComponent<Canvas>().sortingOrder = kNoticeLayer;
  ShortNotice& notice = layer.AddComponent<ShortNotice>();
  GameObject& banner = ui.Node(layer, "Banner", {0, -kBelowCentre}, kBannerSize);
  ui.Fill(banner, ui.C("ink").WithAlpha(0.94f), 55);
  Image& edge = ui.Fill(ui.Node(banner, "Edge", {0, 0}, kBannerSize), ui.C("gold"), 55);
  edge.outlineWidth = 3;
  Text& line =
      ui.Label(banner, "Text", {0, 0}, {kBannerSize.x - 70, kBannerSize.y - 20}, 34, true, ui.C("white"));
  // One short line; a long translation draws a little smaller rather than wrap.
  line.shrinkToFit = true;
  notice.banner = &banner;
  notice.line = &line;
  banner.SetActive(false);
}

}  // namespace plk::sceneui
