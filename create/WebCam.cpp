/*
 * Drives a frame source, a start countdown and an Mp4Recorder from Update. SwitchState arms the
 * countdown, Update runs it down and calls StartRecording, and from then on new frames go to the
 * screen texture and, while recording is set, to the recorder as well. The flag started stays true
 * through pauses, whereas recording drops with each pause. StopRecording writes the file on a
 * background job and then hands its path to the save and the composer; _finishing shuts out the
 * calls that would disturb that job.
 */
#include "create/WebCam.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "create/RecordButton.h"
#include "create/VidChoose.h"
#include "create/VideoHandler.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "platform/base/FileSystem.h"
#include "platform/base/JobPool.h"
#include "platform/base/Log.h"
#include "platform/core/Animator.h"
#include "platform/core/Background.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/RawImage.h"
#include "platform/core/SyntheticCamera.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
constexpr int kRequestedSize = 1280;
constexpr int kFrameRate = 30;
constexpr std::int64_t kVideoBitRate = 10000000;
constexpr double kKeyFrameSeconds = 2;
constexpr std::int64_t kAudioBitRate = 64000;
constexpr float kResumeAfterInitSeconds = 0.7f;
constexpr float kCountdownNumberSeconds = 1.25f;
constexpr float kDelays[] = {0, 3, 5};

std::string Rounded(float seconds) {
  return std::to_string(static_cast<int>(std::nearbyint(seconds)));
}
}  // namespace

void WebCam::Awake() {
  frameSource = GetScene().services.camera;
}

void WebCam::OnDestroy() {
  recorder.reset();
  CloseCamera();
}

void WebCam::Show() {
  if (screen) screen->SetEnabled(true);
  if (mainCanvas) mainCanvas->SetActive(true);
  // Cleared so that Update does not take this opening for a return from the composer.
  _handedOver = false;
  OpenCamera();
}

void WebCam::Close() {
  // A clip still being written blocks closing, so StopRecording finishes its hand-over on an open
  // screen.
  if (_finishing) return;
  // A recording not yet stopped is dropped with its unfinished file.
  recorder.reset();
  // counting goes too: left set, the countdown would carry on at the next Show and start a
  // recording unasked.
  started = recording = counting = false;
  if (recordButton) {
    recordButton->touch = false;
    recordButton->Reset();
  }
  CloseCamera();
  if (screen) screen->SetEnabled(false);
}

void WebCam::OpenCamera() {
  // An open source is left as it is, so repeated calls do nothing; CloseCamera has to come first
  // to reopen.
  if (_open || !frameSource) return;
  std::string error;
  // Makes the first frame after opening rebuild the texture, since its size may differ from the
  // last source's.
  _initialized = false;
  if (!frameSource->Open(kRequestedSize, kRequestedSize, error)) {
    GetScene().log.Warning("Camera " + frameSource->Name() + ": " + error);
    Say(cameraFailed);
    if (useTestPicture) useTestPicture->SetActive(true);
    // _open is still false here, so SwitchState arms no countdown and Update reads no frames until
    // a later opening succeeds.
    return;
  }
  _open = true;
  if (useTestPicture) useTestPicture->SetActive(false);
  if (message) message->text.clear();
}

void WebCam::CloseCamera() {
  if (_open && frameSource) frameSource->Close();
  _open = false;
  _initialized = false;
}

void WebCam::UseTestPicture() {
  // Must come before frameSource changes: it closes the source in use and clears _open, without
  // which OpenCamera would return at once.
  CloseCamera();
  if (!_testPicture) _testPicture = std::make_unique<SyntheticCamera>();
  frameSource = _testPicture.get();
  OpenCamera();
}

void WebCam::Say(const LocalizedText& line) {
  if (message) message->text = Localize(line, GetScene().prefs);
}

// Called by Update on the first frame after each opening, once that frame is known to exist; it is
// dereferenced here without a check.
void WebCam::OnFrameSourceInitialized() {
  GetScene().log.Info("OnFrameSourceInitialized");
  std::shared_ptr<const CameraFrame> frame = frameSource->Frame();
  int columns = frame->width, rows = frame->height;
  texture = std::make_shared<Texture>();
  texture->width = columns;
  texture->height = rows;
  texture->rgba.assign(static_cast<std::size_t>(columns) * rows * 4, 0);
  if (rawImage) {
    rawImage->texture = texture;
    // The picture covers the whole screen, keeping its shape; what overhangs is cut off at the edges.
    const Screen& s = GetScene().screen;
    // The larger ratio wins. A 1280x1280 picture on a 1080x1920 screen has ratios 0.84 and 1.5, so
    // it is drawn 1920x1920 and 840 pixels of its width overhang.
    float scale = std::max(static_cast<float>(s.width) / static_cast<float>(columns),
                           static_cast<float>(s.height) / static_cast<float>(rows));
    rawImage->Object().transform.sizeDelta = {static_cast<float>(columns) * scale,
                                              static_cast<float>(rows) * scale};
  }
  // Picks up a recording that SwapCameras paused; when none is started, ResumeRecording returns
  // without effect.
  Invoke("ResumeRecording", kResumeAfterInitSeconds, [this] { ResumeRecording(); });
}

void WebCam::ChangeDelay() {
  // The option runs 0, 1, 2 and back to 0, giving delays of 0, 3 and 5 seconds. The 3 must match
  // the length of kDelays.
  delayOption = (delayOption + 1) % 3;
  delayInSec = kDelays[delayOption];
  if (countdownIcon) countdownIcon->text = Rounded(delayInSec) + "s";
}

// Pauses a running recording, resumes a paused one, or else arms the countdown. A press during the
// countdown, or without an open camera, is ignored.
void WebCam::SwitchState() {
  if (_finishing) return;
  if (recording) {
    PauseRecording();
  } else if (started) {
    ResumeRecording();
  } else {
    if (counting || !_open) return;
    sec = 0;
    counting = true;
    // Starting at 1 rather than 0 shows the first number on the next Update instead of a second
    // later.
    next = 1;
  }
  if (recordButton) recordButton->Click();
}

void WebCam::countdown(float s) {
  if (!countdownText || !mainCanvas) return;
  // The digit going out leaves as the next comes in, so two never stand on each other; the last one
  // stays its whole time.
  for (const auto& child : mainCanvas->Children())
    if (child->name == "Countdown" && !child->IsDestroyed()) GetScene().Destroy(*child);
  GameObject& number = GetScene().Instantiate(countdownText, mainCanvas, {});
  // s is the time already counted. With a delay of 3, s = 1.03 leaves 1.97 and shows "2".
  if (auto* text = number.GetComponent<Text>()) text->text = Rounded(delayInSec - s);
  GetScene().Destroy(number, kCountdownNumberSeconds);
  // Update adds up the time from here and calls again once it reaches 1, so numbers come about a
  // second apart.
  next = 0;
}

std::string WebCam::NextRecordingPath() const {
  std::string folder =
      recordingsFolder.empty() ? files::Join(GetScene().dataDirectory, "recordings") : recordingsFolder;
  // With two paths saved the name is clip-3.mp4; if that is taken, clip-3-2.mp4 is tried, then
  // clip-3-3.mp4.
  std::size_t index = saveScript ? saveScript->videoPaths.size() : 0;
  std::string base = files::Join(folder, "clip-" + std::to_string(index + 1));
  std::string path = base + ".mp4";
  // A clip left by an earlier, lost save keeps its file; the new one takes the next free name.
  // A link counts as taken too, even one to nowhere: the recorder would write through it.
  auto taken = [](const std::string& p) {
    return std::filesystem::exists(std::filesystem::symlink_status(p));
  };
  for (int n = 2; taken(path); ++n) path = base + "-" + std::to_string(n) + ".mp4";
  return path;
}

void WebCam::StartRecording() {
  started = true;
  GetScene().log.Info("==================================REC STARTED");
  clock = RecordingClock{};
  std::string path = NextRecordingPath();
  std::string error;
  // The folder has to exist before the recorder is given a path inside it.
  if (!files::MakeDirectories(std::filesystem::path(path).parent_path().string(), error)) {
    FailRecording(error);
    return;
  }
  // The clip takes its size from the frame current at this moment.
  std::shared_ptr<const CameraFrame> frame = frameSource ? frameSource->Frame() : nullptr;
  Mp4Recorder::Settings settings{.width = frame ? frame->width : 0,
                                 .height = frame ? frame->height : 0,
                                 .frameRate = kFrameRate,
                                 .audioSampleRate = 0,
                                 .audioChannels = 0,
                                 .videoBitRate = kVideoBitRate,
                                 .keyFrameInterval = kKeyFrameSeconds,
                                 .audioBitRate = kAudioBitRate,
                                 .waitWhenFull = !GetScene().realTime};
  recorder = std::make_unique<Mp4Recorder>(path, settings);
  recording = true;
  if (recordButton) recordButton->Click();
}

void WebCam::PauseRecording() {
  if (!started) return;
  recording = false;
  clock.paused = true;
}

void WebCam::ResumeRecording() {
  // Also reached from the delayed call after a camera opens, when there may be nothing to resume.
  if (!started) return;
  recording = true;
  clock.paused = false;
}

// Common end for a folder that can't be made, a recorder that stops and a file that can't be
// written. The camera stays open, so the player can try again.
void WebCam::FailRecording(const std::string& why) {
  GetScene().log.Warning("Recording failed: " + why);
  recorder.reset();
  started = recording = false;
  if (recordButton) {
    recordButton->touch = false;
    recordButton->Reset();
  }
  Say(recordFailed);
}

Routine WebCam::StopRecording() {
  // A coroutine: it returns to the caller while the file is written and continues below once the
  // job is done.
  if (!started || !recorder || _finishing) co_return;
  started = false;
  recording = false;
  if (recordButton) recordButton->Reset();
  _finishing = true;
  // Taking the recorder out of the member keeps Update from polling or feeding it while the job
  // uses it.
  std::unique_ptr<Mp4Recorder> finishing = std::move(recorder);
  bool written = false;
  std::string error;
  // The job writes into written and error by reference, so neither may be read before the wait
  // below ends.
  JobPool::Job job(*GetScene().services.jobs, [&] { written = finishing->Finish(error); });
  co_await Background{GetScene(), job};
  _finishing = false;
  if (!written) {
    FailRecording(error);
    co_return;
  }
  std::string path = finishing->Path();
  GetScene().log.Info("Saved recording to: " + path);
  if (message) message->text.clear();
  if (!saveScript) co_return;
  saveScript->AddNewVideoPath(path);
  if (videoHandler) {
    // Read after the path is added: one saved path gives type 1000, two give 1001.
    videoHandler->choosed_type = static_cast<std::int32_t>(saveScript->videoPaths.size()) + 999;
    for (VidChoose* tile : GetScene().FindObjectsOfType<VidChoose>()) tile->Deselect();
  }
  if (selection) selection->SetActive(false);
  if (preview) preview->SetActive(true);
  if (videoHandler) videoHandler->VideoIn();
  if (previewClip) previewClip(path);
  if (mainCanvas) mainCanvas->SetActive(false);
  // Set last, after VideoIn, so Update starts watching for the composer to close.
  _handedOver = true;
}

void WebCam::SwapCameras() {
  if (!frameSource || _finishing) return;
  // Keeps frames out of the recorder during the change; recording resumes shortly after the new
  // camera's first frame.
  PauseRecording();
  frameSource->SetFrontFacing(!frameSource->IsFrontFacing());
  CloseCamera();
  OpenCamera();
}

void WebCam::SelectFromGallery() {
  if (selection) selection->SetActive(true);
  if (preview) preview->SetActive(false);
  if (mainCanvas) mainCanvas->SetActive(false);
  // A recorded clip chosen before is not what the gallery publishes.
  if (videoHandler && videoHandler->choosed_type >= Video::kFirstRecorded)
    videoHandler->choosed_type = Video::kNoCategory;
}

void WebCam::Update() {
  // A hidden screen freezes everything below: clock, countdown and frames.
  if (screen && !screen->enabled) return;
  double dt = GetScene().DeltaTime();
  if (started) clock.Advance(dt);
  // The composer closed over a handed-over clip: the camera screen comes back as it was.
  if (_handedOver && videoHandler && !(videoHandler->anim && videoHandler->anim->GetBool("isOpened"))) {
    _handedOver = false;
    if (mainCanvas) mainCanvas->SetActive(true);
  }
  if (recorder && recorder->Failed()) {
    FailRecording("the recorder stopped");
    return;
  }

  if (counting) {
    // With a delay of 0 this fails at once, so recording starts on the first Update after the
    // press.
    if (sec < delayInSec) {
      sec += static_cast<float>(dt);
      if (next >= 1)
        countdown(sec);
      else
        next += static_cast<float>(dt);
      GetScene().log.Info("sec: " + std::to_string(sec));
    } else {
      counting = false;
      StartRecording();
      sec = 0;
    }
  }

  if (_open && frameSource && frameSource->DidUpdateThisFrame(GetScene().Time())) {
    std::shared_ptr<const CameraFrame> frame = frameSource->Frame();
    // Runs before the copy below, which needs a texture of this frame's size.
    if (!_initialized && frame) {
      _initialized = true;
      OnFrameSourceInitialized();
    }
    if (frame && texture && frame->width == texture->width && frame->height == texture->height) {
      texture->rgba = frame->rgba;
      ++texture->version;
    }
    if (recording && recorder && frameSource->IsPlaying()) {
      pixelBuffer = frame;
      recorder->CommitFrame(pixelBuffer, clock.Timestamp());
    }
  }

  // Stopping is offered only while a recording is paused.
  if (stopRecordingButton) stopRecordingButton->Object().SetActive(started && !recording);
  for (GameObject* sign : recordingSigns) sign->SetActive(recording);
}

}  // namespace plk
