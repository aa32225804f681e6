#include "ui/KeyboardControls.h"

#include "ads/AdMobManager.h"
#include "feed/HoldToTap.h"
#include "feed/PanelView.h"
#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/Tags.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/Scene.h"
#include "ui/PanelHandler.h"
#include "ui/SettingsHandler.h"
namespace plk {

void KeyboardControls::Start() {
  panels = GetScene().ComponentWithTag<PanelHandler>(tags::kPanelHandler);
  feed = GetScene().ComponentWithTag<VideoSwipe>(tags::kVideoSwipe);
}

void KeyboardControls::OnKey(std::string_view key) {
  // A spot of another ad service than ours covers the game just as well: nothing under it answers.
  if (auto* ads = GetScene().ComponentWithTag<AdMobManager>(tags::kAdManager); ads && ads->IsShowing())
    return;
  if (key == "Up" || key == "PageUp") {
    Swipe(+1);
  } else if (key == "Down" || key == "PageDown") {
    Swipe(-1);
  } else if (key == "WheelUp" || key == "WheelDown") {
    if (GetScene().Time() < _wheelUntil || !FeedInView()) return;
    Swipe(key == "WheelUp" ? +1 : -1);
    if (feed) _wheelUntil = GetScene().Time() + feed->easing;
  } else if (key == "Space" || key == "PadA") {
    TapVideo();
    StartHold(key);
  } else if (key == "Escape") {
    Escape();
  } else if (key == "PadStart") {
    OpenSettings();
  } else if (key == "PadLeftShoulder" || key == "PadRightShoulder") {
    StepPage(key == "PadLeftShoulder" ? -1 : +1);
  } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '5') {
    PickPage(key[0] - '0');
  }
}

void KeyboardControls::OnKeyUp(std::string_view key) {
  if (key != _holding) return;
  _holding.clear();
  CancelInvoke("HoldTap");
}

void KeyboardControls::StartHold(std::string_view key) {
  if (!_holding.empty() || !HoldToTap::On(GetScene().prefs) || !FeedInView()) return;
  _holding = std::string(key);
  InvokeRepeating("HoldTap", HoldToTap::kInterval, HoldToTap::kInterval, [this] {
    // A window that opened meanwhile, or a page left, ends the hold.
    if (!FeedInView()) {
      _holding.clear();
      CancelInvoke("HoldTap");
      return;
    }
    TapVideo();
  });
}

void KeyboardControls::StepPage(int direction) {
  if (!panels) return;
  // The bar's buttons of the pages, in its order (the new-video button between them opens no page).
  constexpr int kPageButtons[] = {1, 2, 4, 5};
  constexpr int kPages = 4;
  const int at = static_cast<int>(panels->p);
  const int next = at + direction;
  if (next < 0 || next >= kPages) return;
  PickPage(kPageButtons[next]);
}

void KeyboardControls::OpenSettings() {
  if (auto* settings = GetScene().FindObjectOfType<SettingsHandler>(); settings && !settings->IsOpen())
    settings->OpenUI();
}

void KeyboardControls::Swipe(int direction) {
  if (!feed || !FeedInView()) return;
  // A drag over the whole screen height: past any threshold, so it always turns the page it can.
  const float height = static_cast<float>(GetScene().screen.height);
  feed->OnEndDrag(PointerEvent{{0, 0}, {0, direction > 0 ? height : -height}});
}

void KeyboardControls::TapVideo() {
  if (!feed || !FeedInView()) return;
  const float column = feed->panelLocation.y;
  for (VideoObject* video : GetScene().FindObjectsOfType<VideoObject>()) {
    GameObject& panel = video->Object();
    if (panel.transform.localPosition.y + column != 0.f) continue;
    if (video->view && video->view->clip) video->view->clip->Click();
    return;
  }
}

void KeyboardControls::Escape() {
  if (panels && panels->CameraCanvas && panels->CameraCanvas->enabled)
    panels->CameraCanvas->SetEnabled(false);
}

void KeyboardControls::PickPage(int n) {
  if (!panels || n < 1 || n > static_cast<int>(panels->anims.size())) return;
  // The bar's own button, so whatever else it does on a tap happens too.
  if (auto* button = panels->anims[static_cast<std::size_t>(n - 1)]->Object().GetComponent<Button>())
    if (button->interactable) button->Click();
}

bool KeyboardControls::FeedInView() const {
  if (!panels || panels->p != PanelHandler::panel::home) return false;
  if (panels->CameraCanvas && panels->CameraCanvas->enabled) return false;
  // Any open window covers it, a spot included.
  if (GetScene().TopModal()) return false;
  auto* ads = GetScene().ComponentWithTag<AdMobManager>(tags::kAdManager);
  return !ads || !ads->IsShowing();
}

}  // namespace plk
