#include <optional>

#include "create/RecordButton.h"
#include "create/VideoHandler.h"
#include "create/WebCam.h"
#include "feed/PlayVideo.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/RawImage.h"
#include "platform/media/VideoPlayer.h"
#include "scene/Builders.h"

namespace plk::sceneui {

namespace {
// Over the new-video page and the effects, under the composer that opens from it.
constexpr int kCameraLayer = kEffectsLayer + 1;

// A floating countdown number over the live picture.
Prefab CountdownNumber(Ui& ui) {
  return ui.Template([&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    Ui made = Ui(scene, content).For("Countdown", parent);
    return made.Label(parent, "Countdown", {.bold = true, .shadow = true}).Object();
  });
}

// A round control of the bottom bar, in its entry's colour unless `face` is given.
GameObject& RoundControl(Ui& ui, GameObject& parent, std::string name, std::optional<Color> face = {}) {
  const Look& look = ui.LookOf(parent, name);
  GameObject& control = ui.Node(parent, std::move(name), look);
  ui.Fill(control, face ? *face : ui.Colour(look), look.size.x / 2);
  return control;
}

// The clip's preview in the composer, where the category tiles are while a recorded clip is chosen.
GameObject& BuildPreview(Ui& base, VideoHandler& composer, WebCam& camera) {
  GameObject& strip = *composer.Content->Parent();
  GameObject& sheet = *strip.Parent();
  Ui ui = base.For("Composer", *sheet.Parent());
  GameObject& preview = ui.Node(sheet, "Preview");
  ui.Fill(preview);
  // The preview shrinks its picture to 0.8 of this width when it starts.
  GameObject& clip = ui.Node(preview, "Clip");
  RawImage& picture = clip.AddComponent<RawImage>();
  picture.color = ui.C("white");
  VideoPlayer& player = clip.AddComponent<VideoPlayer>();
  player.playOnAwake = false;
  PlayVideo& play = camera.Object().AddComponent<PlayVideo>();
  play.videoPlayer = &player;
  play.rawImage = &picture;
  preview.SetActive(false);
  camera.selection = &strip;
  return preview;
}
}  // namespace

WebCam& BuildCameraScreen(Ui& base, GameObject& canvasRoot, VideoHandler& composer, SaveScript& save) {
  GameObject& screen = base.Stretched(canvasRoot, "CameraScreen");
  Ui ui = base.For("CameraScreen", screen);
  screen.SetTag(tags::kWebcam);
  Canvas& canvas = screen.AddComponent<Canvas>();
  canvas.sortingOrder = kCameraLayer;
  canvas.enabled = false;
  ui.Fill(screen).raycastTarget = true;
  WebCam& camera = screen.AddComponent<WebCam>();
  camera.screen = &canvas;
  camera.videoHandler = &composer;
  camera.saveScript = &save;
  camera.recordFailed = ui.content().TextPair("camera_record_failed");
  camera.cameraFailed = ui.content().TextPair("camera_open_failed");

  GameObject& live = ui.Node(screen, "Live");
  camera.rawImage = &live.AddComponent<RawImage>();
  camera.rawImage->color = ui.C("white");
  camera.rawImage->raycastTarget = false;

  GameObject& controls = ui.Stretched(screen, "Controls");
  camera.mainCanvas = &controls;
  camera.countdownText = CountdownNumber(ui);

  GameObject& top = ui.Node(controls, "TopBar");
  ui.Fill(top);
  ui.Label(top, "Title", {.bold = true, .shadow = true}).text = ui.Say("camera_title");
  GameObject& rec = ui.Node(top, "Rec");
  ui.Fill(rec);
  ui.Label(rec, "Text", {.bold = true}).text = "REC";
  rec.SetActive(false);
  camera.recordingSigns.push_back(&rec);
  GameObject& close = ui.Node(top, "Close");
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close");
  ui.Press(close, [&camera] { camera.Close(); });

  GameObject& bottom = ui.Node(controls, "BottomBar");
  ui.Fill(bottom);

  // The ring of recorded time, as a bar over the controls.
  GameObject& ring = ui.Node(bottom, "Ring");
  ui.Fill(ring);
  Image& progress = ui.Fill(ui.Node(ring, "Fill"));
  progress.fillMethod = Image::Fill::Horizontal;
  progress.fillAmount = 0;

  // Clear itself: its rim and its face show.
  GameObject& record = RoundControl(ui, bottom, "Record", Color{0, 0, 0, 0});
  ui.Fill(ui.Node(record, "Rim"));
  GameObject& face = ui.Node(record, "Face");
  // Round at every moment: the bar above shows how much is recorded.
  ui.Fill(face);
  RecordButton& button = face.AddComponent<RecordButton>();
  button.countdown = &progress;
  button.webCam = &camera;
  camera.recordButton = &button;
  ui.Press(record, [&camera] { camera.SwitchState(); });
  Image& pause = ui.Icon(record, "Pause", "pause");
  pause.Object().SetActive(false);
  camera.recordingSigns.push_back(&pause.Object());
  record.GetComponent<Image>()->raycastTarget = true;

  GameObject& delay = RoundControl(ui, bottom, "Delay");
  ui.Icon(delay, "Icon", "timer");
  camera.countdownIcon = &ui.Label(delay, "Seconds", {.bold = true});
  camera.countdownIcon->text = "0s";
  ui.Press(delay, [&camera] { camera.ChangeDelay(); });

  GameObject& stop = RoundControl(ui, bottom, "Stop");
  ui.Icon(stop, "Icon", "stop");
  camera.stopRecordingButton = &ui.Press(stop, [&camera] { camera.StartCoroutine(camera.StopRecording()); });
  stop.SetActive(false);

  GameObject& swap = RoundControl(ui, bottom, "Swap");
  ui.Icon(swap, "Icon", "swap");
  ui.Press(swap, [&camera] { camera.SwapCameras(); });

  camera.message = &ui.Label(controls, "Message", {.bold = true, .shadow = true});
  camera.message->wrap = true;

  GameObject& offer = ui.Node(controls, "UseTestPicture");
  ui.Fill(offer);
  ui.Label(offer, "Text", {.bold = true}).text = ui.Say("camera_use_test");
  ui.Press(offer, [&camera] { camera.UseTestPicture(); });
  offer.SetActive(false);
  camera.useTestPicture = &offer;

  camera.preview = &BuildPreview(ui, composer, camera);
  // Publishing the clip leaves the camera screen with the new-video page.
  composer.PublishButton->AddListener([&camera, &composer] {
    if (!composer.anim->GetBool("isOpened")) camera.Close();
  });
  return camera;
}

}  // namespace plk::sceneui
