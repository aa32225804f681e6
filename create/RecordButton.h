#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace plk {

class Image;
class WebCam;

// The camera screen's record control: pressing it starts, pauses and resumes the recording, and its
// ring fills with the recorded time, stopping the recording when it is full.
class RecordButton : public Component {
 public:
  float maxDuration = 10;
  Image* countdown = nullptr;
  WebCam* webCam = nullptr;
  Image* button = nullptr;
  bool touch = false;
  float time = 0;

  void Reset();
  void Click();
  Routine Countdown();

  void Awake() override;
  void Start() override;

 private:
  // The ring routine that runs now; a press starts a new one only when the last has ended.
  int _rings = 0;
};

}  // namespace plk
