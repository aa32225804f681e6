#pragma once

#include <functional>
#include <vector>

#include "platform/core/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Button;
class Image;
class RawImage;
class Soundtrack;
class Text;
class VideoPlayer;

// The full-screen window where our own spots play: the clip (or a drawn animation), the headline, the
// call to action and the sponsor, a countdown to the reward and a close control. Closing before the
// end gives no reward; at the end the reward is earned and the window waits to be closed. The music
// is turned down meanwhile.
class SpotPlayer : public Component {
 public:
  // Shown only while a spot plays (what waits behind a spot finds it by its tag then).
  GameObject* window = nullptr;
  VideoPlayer* clipPlayer = nullptr;
  RawImage* clipImage = nullptr;
  // The drawn animation of spots without a clip: its parent and the shapes it moves.
  GameObject* animation = nullptr;
  std::vector<Image*> shapes;
  Image* logo = nullptr;
  Text* headline_text = nullptr;
  Text* callToAction_text = nullptr;
  Text* sponsor_text = nullptr;
  Text* countdown_text = nullptr;
  Button* closeButton = nullptr;
  LocalizedText rewardIn_s;
  LocalizedText rewardEarned_s;

  // How loud the music stays while a spot plays, as a share of its own volume.
  static constexpr float kDuckedMusic = 0.25f;

  // Starts `spot`; false when one plays already.
  bool Play(const AdSpot& spot, std::function<void()> finished, std::function<void()> closed);
  // The close control.
  void Close();
  bool IsPlaying() const { return _playing; }
  // Seconds until the reward; 0 once earned.
  double Remaining() const { return _remaining; }
  bool Earned() const { return _earned; }

  void Awake() override;
  void Update() override;

 private:
  void ShowCountdown();
  void Animate();

  AdSpot _spot;
  std::function<void()> _finished;
  std::function<void()> _closed;
  bool _playing = false;
  bool _earned = false;
  double _remaining = 0;
  double _age = 0;
};

}  // namespace plk
