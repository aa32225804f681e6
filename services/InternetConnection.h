#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace plk {

class Animator;

// A connectivity probe: one GET of a well-known page, its outcome as a yes or no. Nothing in the game
// runs it yet, so no check is made and nothing shows when the player is offline.
class InternetConnection : public Component {
 public:
  float timerMax = 30;
  float timer = 0;
  // What an offline notice would animate; not driven.
  Animator* UI = nullptr;
  // The page asked for (a setting); an empty address counts as offline.
  std::string probeUrl;

  void Start() override { timer = 0; }
  // Sends the probe, waits for it without holding up the window's frames, then calls `action` with
  // whether it succeeded; leaves the seconds until the next sensible probe in `timer`.
  Routine CheckInternetConnection(std::function<void(bool)> action);

  // After a failure the next probe may come sooner.
  static constexpr float kRetryAfterFailure = 5;
};

}  // namespace plk
