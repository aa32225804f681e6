#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace plk {

// An animation controller: named bool and float parameters and states played by name. Two kinds of
// motion are built in, so windows and icons animate without keyframe data:
//  - a window driven by one parameter (bool true or float above 0.5 means open) that slides up from the
//    bottom, scales in from 0.9 or fades, easing out over `windowSeconds`;
//  - named one-shot clips on the object: a pop (scale `popScale` back to 1) or a shake.
class Animator : public Component {
 public:
  enum class WindowStyle { None, SlideUp, ScaleIn, Fade };
  enum class Clip { Pop, Shake, Flash };

  WindowStyle windowStyle = WindowStyle::None;
  std::string windowParameter = "isOpened";
  float windowSeconds = 0.3f;
  // The share of windowSeconds a window takes to fade when the scene reduces motion.
  static constexpr float kStillWindowShare = 0.5f;
  float popScale = 1.3f;
  // The part of a window that slides or scales (its sheet); the animator's own object only fades, so a
  // dimmed backdrop fades while the sheet moves. Null: the whole object moves.
  GameObject* sheet = nullptr;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // Plays a state; states bound to a clip with AddClip animate, others are only recorded.
  void Play(std::string_view state);
  void AddClip(std::string state, Clip clip, float seconds = 0.25f) {
    _clips[std::move(state)] = {clip, seconds};
  }

  const std::string& CurrentState() const { return _state; }
  int PlayCount(std::string_view state) const;
  // How far open the window is, 0 to 1, eased.
  float Openness() const { return _openness; }
  bool WindowOpen() const;

  void Awake() override;
  void Update() override;

 private:
  struct ClipInfo {
    Clip clip;
    float seconds;
  };
  void ApplyWindow();
  // A window told to close takes no more taps from that moment: its action has been chosen.
  void NoteClosing();
  void ApplyClip(float t);
  Routine RunClip(std::uint64_t generation);

  std::map<std::string, bool, std::less<>> _bools;
  std::map<std::string, float, std::less<>> _floats;
  std::map<std::string, ClipInfo, std::less<>> _clips;
  std::map<std::string, int, std::less<>> _plays;
  std::string _state;
  std::uint64_t _generation = 0;
  ClipInfo _clip{Clip::Pop, 0};
  float _progress = 0;    // linear 0..1 towards open
  bool _opening = false;  // the direction _progress moves in
  float _openness = 0;
};

}  // namespace plk
