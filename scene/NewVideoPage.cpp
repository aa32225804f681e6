/*
 * Assembles the full-screen page that offers two ways to start a video, publishing a clip from the
 * gallery or recording one, and returns its Canvas. Taps go straight to the composer and camera
 * passed in, which the handlers hold by reference, so both must outlive the page.
 */
#include "create/VideoHandler.h"
#include "create/WebCam.h"
#include "scene/Builders.h"

namespace plk::sceneui {

Canvas& BuildNewVideoPage(Ui& ui, GameObject& canvasRoot, VideoHandler& composer, WebCam& camera) {
  GameObject& page = ui.Stretched(canvasRoot, "NewVideoPage");
  Canvas& canvas = page.AddComponent<Canvas>();
  canvas.sortingOrder = kNewVideoLayer;
  ui.Fill(page, ui.C("ink").WithAlpha(0.96f)).raycastTarget = true;
  ui.Label(page, "Title", {0, 520}, {1000, 80}, 60, true, ui.C("white")).text = ui.Say("new_video_title");
  GameObject& close = ui.Node(page, "Close", {430, 520}, {110, 110});
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close", {0, 0}, 60, ui.C("muted"));
  // Disables the Canvas and leaves the page object active, so showing the page again means
  // enabling this same Canvas.
  ui.Press(close, [&canvas] { canvas.SetEnabled(false); });

  auto card = [&](const char* name, const char* sprite, const char* title, const char* hint,
                  float y) -> GameObject& {
    GameObject& c = ui.Node(page, name, {0, y}, {900, 300});
    ui.Fill(c, ui.C("raised"), 32);
    ui.Icon(c, "Icon", sprite, {-320, 0}, 150, ui.C("coral"));
    ui.Label(c, "Title", {-200, 45}, {600, 64}, 46, true, ui.C("white"), Text::Align::Start).text =
        ui.Say(title);
    Text& h = ui.Label(c, "Hint", {-200, -40}, {600, 90}, 30, false, ui.C("muted"), Text::Align::Start);
    h.text = ui.Say(hint);
    h.wrap = true;
    return c;
  };
  GameObject& stock = card("PublishClip", "play", "new_stock", "new_stock_hint", 220);
  ui.Press(stock, [&composer, &camera] {
    // The gallery selection is requested before the composer starts; swapping the calls would
    // start it ahead of the camera's choice.
    camera.SelectFromGallery();
    composer.VideoIn();
  });
  GameObject& record = card("RecordClip", "camera", "new_record", "new_record_hint", -130);
  ui.Press(record, [&camera] { camera.Show(); });
  return canvas;
}

}  // namespace plk::sceneui
