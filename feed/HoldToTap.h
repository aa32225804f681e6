#pragma once

#include "platform/core/Component.h"

namespace plk {

class Button;
class PlayerPrefs;

// "Hold to tap": with the option on, a finger (or the pointer) resting on the video taps it at a steady
// rate, close to a quick player's, so the heat meter, the taps and every reward come without hammering.
// Lifting taps as ever and ends it; a swipe ends it without a tap.
class HoldToTap : public Component {
 public:
  static constexpr float kInterval = 1.f / 7;
  static constexpr const char* kPreference = "HoldToTap";
  static bool On(const PlayerPrefs& prefs);

  // The video's own tap area, pressed as a tap would.
  Button* tap = nullptr;

  bool Holding() const { return _holding; }

  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnDisable() override { Stop(); }

 private:
  void Tick();
  void Stop();

  bool _holding = false;
};

}  // namespace plk
