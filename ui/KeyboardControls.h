#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace plk {

class PanelHandler;
class VideoSwipe;

// The keyboard and the mouse wheel on a desktop: arrows, Page Up / Page Down and the wheel move the
// feed one video as a swipe does, Space taps the video in view, Escape closes the top-most window (or
// leaves the new-video page), and 1 to 5 press the bottom bar's buttons.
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
  bool HandlesKey() const override { return true; }
  void OnKey(std::string_view key) override;

 private:
  // True while the feed is what the player sees: home, no new-video page, no window.
  bool FeedInView() const;
  bool AwaitsAnswer() const;
  bool CloseTopWindow();

  // A wheel sends many notches per flick; one move per glide reads as one swipe.
  double _wheelUntil = -1;
};

}  // namespace plk
