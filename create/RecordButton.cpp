/*
 * Drives the record ring from the camera's state. Click starts Countdown when the WebCam is
 * recording and clears touch when it is not, which ends the loop at its next check. The time field
 * survives a pause, so the ring resumes where it stopped until Reset clears it.
 */
#include "create/RecordButton.h"

#include "create/WebCam.h"
#include "game/Tags.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
constexpr float kRingDelaySeconds = 0.2f;
}  // namespace

void RecordButton::Awake() {
  button = GetComponent<Image>();
}

void RecordButton::Start() {
  Reset();
}

void RecordButton::Reset() {
  if (button) button->fillAmount = 1;
  if (countdown) countdown->fillAmount = 0;
  time = 0;
}

void RecordButton::Click() {
  if (!webCam) webCam = GetScene().ComponentWithTag<WebCam>(tags::kWebcam);
  if (webCam && webCam->recording) {
    touch = true;
    StartCoroutine(Countdown());
  } else {
    touch = false;
  }
}

Routine RecordButton::Countdown() {
  int ring = ++_rings;
  touch = true;
  co_await WaitForSeconds(kRingDelaySeconds);
  // A pause and a resume within the wait leave a newer ring running; this one gives way.
  while (touch && ring == _rings) {
    time += static_cast<float>(GetScene().DeltaTime());
    // At 4 of 10 seconds r is 0.4: countdown fills to 0.4 while button drains to 0.6.
    float r = time / maxDuration;
    touch = r <= 1;
    if (countdown) countdown->fillAmount = r;
    if (button) button->fillAmount = 1 - r;
    if (r >= 1) {
      if (webCam) webCam->StartCoroutine(webCam->StopRecording());
      co_return;
    }
    co_await NextFrame{};
  }
}

}  // namespace plk
