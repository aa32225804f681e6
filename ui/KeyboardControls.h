#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace plk {

class PanelHandler;
class VideoSwipe;

// The keyboard, the mouse wheel and a game pad on a desktop, while no window is open (an open window
// takes the keys itself, see Modal): Up / Down, Page Up / Page Down and the wheel move the feed one
// video as a swipe does, Space or the pad's A taps the video in view (held, with "hold to tap" on, it
// taps steadily), Escape leaves the camera screen, 1 to 5 press the bottom bar's buttons, the pad's
// shoulders step to the page beside and its Start opens the settings.
class KeyboardControls : public Component {
 public:
  // Found by their tags when the scene starts.
  PanelHandler* panels = nullptr;
  VideoSwipe* feed = nullptr;

  // Moves the feed one video: +1 back to the newer one above, -1 on to the older one below.
  void Swipe(int direction);
  void TapVideo();
  void Escape();
  // The bottom bar's button n (1 home, 2 upgrades, 3 new video, 4 deals, 5 profile).
  void PickPage(int n);

  void Start() override;
  // The page left (-1) or right (+1) of the one shown, as the bottom bar orders them.
  void StepPage(int direction);
  void OpenSettings();

  bool HandlesKey() const override { return true; }
  void OnKey(std::string_view key) override;
  void OnKeyUp(std::string_view key) override;

 private:
  // True while the feed is what the player sees: home, no new-video page, no window.
  bool FeedInView() const;
  void StartHold(std::string_view key);

  // A wheel sends many notches per flick; one move per glide reads as one swipe.
  double _wheelUntil = -1;
  // The key that taps while it is held ("hold to tap"), or empty.
  std::string _holding;
};

}  // namespace plk
