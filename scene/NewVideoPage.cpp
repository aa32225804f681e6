/*
 * Builds the page for a new video on a canvas of its own: a title, a close button and two cards
 * made by one local helper. The button callbacks keep references to the canvas, composer and
 * camera, so these must live as long as the buttons.
 */
#include "create/VideoHandler.h"
#include "create/WebCam.h"
#include "scene/Builders.h"

namespace plk::sceneui {

Canvas& BuildNewVideoPage(Ui& base, GameObject& canvasRoot, VideoHandler& composer, WebCam& camera) {
  GameObject& page = base.Stretched(canvasRoot, "NewVideoPage");
  Ui ui = base.For("NewVideoPage", page);
  Canvas& canvas = page.AddComponent<Canvas>();
  canvas.sortingOrder = kNewVideoLayer;
  ui.Fill(page).raycastTarget = true;
  ui.Label(page, "Title", {.bold = true}).text = ui.Say("new_video_title");
  GameObject& close = ui.Node(page, "Close");
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close");
  // Closing only disables the canvas; the page's objects stay built and can be shown again.
  ui.Press(close, [&canvas] { canvas.SetEnabled(false); });

  auto card = [&](const char* name, const char* sprite, const char* title, const char* hint) -> GameObject& {
    GameObject& c = ui.Node(page, name);
    ui.Fill(c);
    ui.Icon(c, "Icon", sprite);
    ui.Label(c, "Title", {.bold = true, .align = Text::Align::Start}).text = ui.Say(title);
    Text& h = ui.Label(c, "Hint", {.align = Text::Align::Start});
    h.text = ui.Say(hint);
    h.wrap = true;
    return c;
  };
  GameObject& stock = card("PublishClip", "play", "new_stock", "new_stock_hint");
  // One tap does both steps in this order: the camera selects from the gallery before the composer
  // is called.
  ui.Press(stock, [&composer, &camera] {
    camera.SelectFromGallery();
    composer.VideoIn();
  });
  GameObject& record = card("RecordClip", "camera", "new_record", "new_record_hint");
  ui.Press(record, [&camera] { camera.Show(); });
  return canvas;
}

}  // namespace plk::sceneui
