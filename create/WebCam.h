#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CameraSource.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SyntheticCamera.h"
#include "platform/core/Texture.h"
#include "platform/media/Mp4Recorder.h"
#include "platform/media/RecordingClock.h"

namespace plk {

class Button;
class Canvas;
class RawImage;
class RecordButton;
class SaveScript;
class Text;
class VideoHandler;

// The camera screen: the live picture, a start delay with a countdown, and a recording (no sound) that
// can be paused and resumed; the finished clip opens in the composer and loops in its preview.
class WebCam : public Component {
 public:
  RawImage* rawImage = nullptr;
  RecordButton* recordButton = nullptr;
  Button* stopRecordingButton = nullptr;
  GameObject* mainCanvas = nullptr;
  VideoHandler* videoHandler = nullptr;
  SaveScript* saveScript = nullptr;
  GameObject* preview = nullptr;
  GameObject* selection = nullptr;
  std::unique_ptr<Mp4Recorder> recorder;
  RecordingClock clock;
  bool recording = false;
  // The picture committed last; shared with the recorder rather than copied.
  std::shared_ptr<const CameraFrame> pixelBuffer;
  bool started = false;
  Prefab countdownText;
  Text* countdownIcon = nullptr;
  bool counting = false;
  float sec = 0;
  int delayOption = 0;
  float delayInSec = 0;
  CameraSource* frameSource = nullptr;
  std::shared_ptr<Texture> texture;
  float next = 0;

  // The screen's own canvas: the camera runs only while it is shown.
  Canvas* screen = nullptr;
  // One line that tells the player what went wrong, and the offer of the test picture.
  Text* message = nullptr;
  GameObject* useTestPicture = nullptr;
  // Signs shown exactly while frames are recorded (the "REC" mark, the pause symbol on the control).
  std::vector<GameObject*> recordingSigns;
  LocalizedText recordFailed;
  LocalizedText cameraFailed;
  // Where recordings go; the scene's data directory + "/recordings" when empty.
  std::string recordingsFolder;
  // Loops a finished clip in the composer's preview (set by the scene).
  std::function<void(const std::string& path)> previewClip;

  void OnFrameSourceInitialized();
  void ChangeDelay();
  void SwitchState();
  void countdown(float sec);
  void StartRecording();
  void PauseRecording();
  void ResumeRecording();
  Routine StopRecording();
  void SwapCameras();
  void SelectFromGallery();
  // Opens the screen from the new-video page; Close leaves it, dropping a recording not yet stopped.
  void Show();
  void Close();
  // Replaces a camera that cannot open with the drawn test picture.
  void UseTestPicture();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // For tests: the path the next recording will get.
  std::string NextRecordingPath() const;

 private:
  void OpenCamera();
  void CloseCamera();
  void Say(const LocalizedText& line);
  void FailRecording(const std::string& why);

  bool _open = false;
  bool _initialized = false;
  bool _finishing = false;
  // The clip went to the composer: the screen's controls come back once the composer closes.
  bool _handedOver = false;
  std::unique_ptr<SyntheticCamera> _testPicture;
};

}  // namespace plk
