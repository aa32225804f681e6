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
constexpr float kTopBarHeight = 200;
constexpr float kBottomBarHeight = 430;
// Heights above the bottom edge, as offsets from the bottom bar's centre.
constexpr float kControlsY = 190 - kBottomBarHeight / 2;
constexpr float kRingY = 340 - kBottomBarHeight / 2;
constexpr float kRecordSize = 200;
constexpr float kSideControlSize = 130;

// A floating countdown number over the live picture.
Prefab CountdownNumber(Ui& ui) {
  return [&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    Ui made(scene, content);
    Text& number = made.Label(parent, "Countdown", {0, 120}, {700, 420}, 320, true, made.C("white"),
                              Text::Align::Center, true);
    return number.Object();
  };
}

// A round control of the bottom bar.
GameObject& RoundControl(Ui& ui, GameObject& parent, std::string name, float x, float size, Color face) {
  GameObject& control = ui.Node(parent, std::move(name), {x, kControlsY}, {size, size});
  ui.Fill(control, face, size / 2);
  return control;
}

// The clip's preview in the composer, where the category tiles are while a recorded clip is chosen.
GameObject& BuildPreview(Ui& ui, VideoHandler& composer, WebCam& camera) {
  GameObject& strip = *composer.Content->Parent();
  GameObject& preview = ui.Node(*strip.Parent(), "Preview", {0, 270}, {920, 420});
  ui.Fill(preview, ui.C("ink"), 20);
  // The preview shrinks its picture to 0.8 of this width when it starts.
  GameObject& clip = ui.Node(preview, "Clip", {0, 0}, {295, 400});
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

WebCam& BuildCameraScreen(Ui& ui, GameObject& canvasRoot, VideoHandler& composer, SaveScript& save) {
  GameObject& screen = ui.Stretched(canvasRoot, "CameraScreen");
  screen.SetTag(tags::kWebcam);
  Canvas& canvas = screen.AddComponent<Canvas>();
  canvas.sortingOrder = kCameraLayer;
  canvas.enabled = false;
  ui.Fill(screen, ui.C("ink")).raycastTarget = true;
  WebCam& camera = screen.AddComponent<WebCam>();
  camera.screen = &canvas;
  camera.videoHandler = &composer;
  camera.saveScript = &save;
  camera.recordFailed = ui.content().TextPair("camera_record_failed");
  camera.cameraFailed = ui.content().TextPair("camera_open_failed");

  GameObject& live = ui.Node(screen, "Live", {0, 0}, {kScreenWidth, kScreenWidth * 16 / 9});
  camera.rawImage = &live.AddComponent<RawImage>();
  camera.rawImage->color = ui.C("white");
  camera.rawImage->raycastTarget = false;

  GameObject& controls = ui.Stretched(screen, "Controls");
  camera.mainCanvas = &controls;
  camera.countdownText = CountdownNumber(ui);

  GameObject& top = ui.Node(controls, "TopBar", {0, 0}, {kScreenWidth, kTopBarHeight}, kTop, kTop);
  ui.Fill(top, ui.C("ink").WithAlpha(0.55f));
  ui.Label(top, "Title", {0, -kTopBarHeight / 2}, {800, 80}, 52, true, ui.C("white"), Text::Align::Center,
           true)
      .text = ui.Say("camera_title");
  GameObject& rec = ui.Node(top, "Rec", {-420, -kTopBarHeight / 2}, {150, 64});
  ui.Fill(rec, ui.C("coral"), 32);
  ui.Label(rec, "Text", {0, 0}, {140, 56}, 34, true, ui.C("white")).text = "REC";
  rec.SetActive(false);
  camera.recordingSigns.push_back(&rec);
  GameObject& close = ui.Node(top, "Close", {450, -kTopBarHeight / 2}, {110, 110});
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close", {0, 0}, 60, ui.C("white"));
  ui.Press(close, [&camera] { camera.Close(); });

  GameObject& bottom =
      ui.Node(controls, "BottomBar", {0, 0}, {kScreenWidth, kBottomBarHeight}, kBottom, kBottom);
  ui.Fill(bottom, ui.C("ink").WithAlpha(0.55f));

  // The ring of recorded time, as a bar over the controls.
  GameObject& ring = ui.Node(bottom, "Ring", {0, kRingY}, {900, 18});
  ui.Fill(ring, ui.C("muted").WithAlpha(0.35f), 9);
  Image& progress = ui.Fill(ui.Node(ring, "Fill", {0, 0}, {900, 18}), ui.C("sky"), 9);
  progress.fillMethod = Image::Fill::Horizontal;
  progress.fillAmount = 0;

  GameObject& record = RoundControl(ui, bottom, "Record", 0, kRecordSize + 24, Color{0, 0, 0, 0});
  Image& rim = ui.Fill(ui.Node(record, "Rim", {0, 0}, {kRecordSize + 24, kRecordSize + 24}), ui.C("white"),
                       (kRecordSize + 24) / 2);
  rim.outlineWidth = 8;
  GameObject& face = ui.Node(record, "Face", {0, 0}, {kRecordSize - 30, kRecordSize - 30});
  Image& faceImage = ui.Fill(face, ui.C("coral"), (kRecordSize - 30) / 2);
  faceImage.fillMethod = Image::Fill::Vertical;
  RecordButton& button = face.AddComponent<RecordButton>();
  button.countdown = &progress;
  button.webCam = &camera;
  camera.recordButton = &button;
  ui.Press(record, [&camera] { camera.SwitchState(); });
  Image& pause = ui.Icon(record, "Pause", "pause", {0, 0}, 90, ui.C("white"));
  pause.Object().SetActive(false);
  camera.recordingSigns.push_back(&pause.Object());
  record.GetComponent<Image>()->raycastTarget = true;

  GameObject& delay = RoundControl(ui, bottom, "Delay", -340, kSideControlSize, ui.C("raised"));
  ui.Icon(delay, "Icon", "timer", {0, 16}, 58, ui.C("white"));
  camera.countdownIcon = &ui.Label(delay, "Seconds", {0, -36}, {120, 40}, 30, true, ui.C("white"));
  camera.countdownIcon->text = "0s";
  ui.Press(delay, [&camera] { camera.ChangeDelay(); });

  GameObject& stop = RoundControl(ui, bottom, "Stop", 215, 100, ui.C("white"));
  ui.Icon(stop, "Icon", "stop", {0, 0}, 60, ui.C("coral"));
  camera.stopRecordingButton = &ui.Press(stop, [&camera] { camera.StartCoroutine(camera.StopRecording()); });
  stop.SetActive(false);

  GameObject& swap = RoundControl(ui, bottom, "Swap", 390, kSideControlSize, ui.C("raised"));
  ui.Icon(swap, "Icon", "swap", {0, 0}, 70, ui.C("white"));
  ui.Press(swap, [&camera] { camera.SwapCameras(); });

  camera.message = &ui.Label(controls, "Message", {0, kBottomBarHeight + 50}, {1000, 90}, 32, true,
                             ui.C("gold"), Text::Align::Center, true);
  camera.message->Object().transform.anchorMin = camera.message->Object().transform.anchorMax = kBottom;
  camera.message->wrap = true;

  GameObject& offer = ui.Node(controls, "UseTestPicture", {0, 0}, {640, 120});
  ui.Fill(offer, ui.C("coral"), 60);
  ui.Label(offer, "Text", {0, 0}, {600, 100}, 36, true, ui.C("white")).text = ui.Say("camera_use_test");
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
