#include "platform/core/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
float EaseOutCubic(float t) {
  return 1 - std::pow(1 - t, 3.f);
}
}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
  _bools[std::string(name)] = value;
  if (name == windowParameter) NoteClosing();
}

void Animator::SetFloat(std::string_view name, float value) {
  _floats[std::string(name)] = value;
  if (name == windowParameter) NoteClosing();
}

void Animator::NoteClosing() {
  if (windowStyle != WindowStyle::None) Object().visual.inert = !WindowOpen();
}

bool Animator::GetBool(std::string_view name) const {
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.f : it->second;
}

void Animator::Play(std::string_view state) {
  _state = std::string(state);
  ++_plays[_state];
  auto it = _clips.find(state);
  if (it == _clips.end()) return;
  _clip = it->second;
  // A new play replaces a clip still running.
  StartCoroutine(RunClip(++_generation));
}

int Animator::PlayCount(std::string_view state) const {
  auto it = _plays.find(state);
  return it == _plays.end() ? 0 : it->second;
}

bool Animator::WindowOpen() const {
  return GetBool(windowParameter) || GetFloat(windowParameter) > 0.5f;
}

void Animator::Awake() {
  _opening = WindowOpen();
  _progress = _opening ? 1.f : 0.f;
  ApplyWindow();
}

void Animator::Update() {
  // Only windows animate every frame; icon clips run as routines and icons drop out of the frame loop.
  if (windowStyle == WindowStyle::None) {
    Component::Update();
    return;
  }
  NoteClosing();
  float dt = static_cast<float>(GetScene().DeltaTime());
  // With reduced motion a window only fades, and in half the time.
  const float seconds = GetScene().reducedMotion ? windowSeconds * kStillWindowShare : windowSeconds;
  float step = seconds > 0 ? dt / seconds : 1.f;
  if (WindowOpen() != _opening) {
    // Turning back part way: go on from the openness shown now, along the other direction's curve.
    _opening = WindowOpen();
    _progress = _opening ? 1 - std::cbrt(1 - _openness) : std::cbrt(_openness);
  }
  _progress = _opening ? std::min(1.f, _progress + step) : std::max(0.f, _progress - step);
  ApplyWindow();
}

Routine Animator::RunClip(std::uint64_t generation) {
  // Stopped part way (its object hidden or removed), the clip still leaves its end pose behind.
  struct EndPose {
    Animator& animator;
    std::uint64_t generation;
    ~EndPose() {
      if (generation == animator._generation) animator.ApplyClip(1);
    }
  } endPose{*this, generation};
  float time = 0;
  while (generation == _generation) {
    float t = _clip.seconds > 0 ? std::min(1.f, time / _clip.seconds) : 1.f;
    ApplyClip(t);
    if (t >= 1) break;
    co_await NextFrame();
    time += static_cast<float>(GetScene().DeltaTime());
  }
}

void Animator::ApplyClip(float t) {
  Visual& visual = Object().visual;
  // With reduced motion a pop or a shake still answers, as a brief dip of opacity in place (a window's
  // opacity is its own to set).
  if (GetScene().reducedMotion && _clip.clip != Clip::Flash) {
    visual.animScale = 1;
    visual.animOffset.x = 0;
    if (windowStyle == WindowStyle::None) visual.alpha = 0.6f + 0.4f * EaseOutCubic(t);
    return;
  }
  switch (_clip.clip) {
    case Clip::Pop:
      visual.animScale = popScale + (1 - popScale) * EaseOutCubic(t);
      break;
    case Clip::Shake:
      visual.animOffset.x = 14 * std::sin(t * 6 * 3.14159265f) * (1 - t);
      break;
    case Clip::Flash:
      visual.alpha = 0.4f + 0.6f * EaseOutCubic(t);
      break;
  }
}

void Animator::ApplyWindow() {
  if (windowStyle == WindowStyle::None) return;
  _openness = _opening ? EaseOutCubic(_progress) : 1 - EaseOutCubic(1 - _progress);
  Object().visual.alpha = _openness;
  Visual& moving = sheet ? sheet->visual : Object().visual;
  if (sheet == nullptr && windowStyle == WindowStyle::SlideUp)
    Object().visual.alpha = std::min(1.f, _openness * 4);
  const bool still = GetScene().reducedMotion;
  if (still && sheet == nullptr) Object().visual.alpha = _openness;
  moving.animScale = windowStyle == WindowStyle::ScaleIn && !still ? 0.9f + 0.1f * _openness : 1.f;
  moving.animOffset = {
      0, windowStyle == WindowStyle::SlideUp && !still ? -(1 - _openness) * GetScene().screen.height : 0.f};
}

}  // namespace plk
