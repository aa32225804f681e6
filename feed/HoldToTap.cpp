#include "feed/HoldToTap.h"

#include "platform/core/Button.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {

bool HoldToTap::On(const PlayerPrefs& prefs) {
  return prefs.GetInt(kPreference, 0) != 0;
}

void HoldToTap::OnPointerDown(const PointerEvent&) {
  if (!tap || !On(GetScene().prefs)) return;
  _holding = true;
  // The lift is a tap of its own (the button's), so a short press stays one tap and a held one taps
  // every interval until then.
  InvokeRepeating("HoldTap", kInterval, kInterval, [this] { Tick(); });
}

void HoldToTap::OnPointerUp(const PointerEvent&) {
  Stop();
}

void HoldToTap::Tick() {
  // A press that turned into a swipe taps no more.
  if (!GetScene().PressHeldStill()) {
    Stop();
    return;
  }
  tap->Click();
}

void HoldToTap::Stop() {
  _holding = false;
  CancelInvoke("HoldTap");
}

}  // namespace plk
