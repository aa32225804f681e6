/*
 * Plays one spot at a time in its window. Play fills the labels, chooses clip or animation and
 * opens the window; Update counts the time down and runs the finished callback when it reaches
 * zero; Close stops the clip, hides the window and runs the closed callback. _playing gates all
 * three, and _earned keeps the reward to one per spot. Closing early drops the finished callback
 * without running it.
 */
#include "ads/SpotPlayer.h"

#include <cmath>

#include "audio/Soundtrack.h"
#include "game/Tags.h"
#include "platform/core/Button.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/RawImage.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/media/VideoPlayer.h"

namespace plk {

namespace {
void SetText(Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

void Duck(Scene& scene, bool on) {
  if (auto* music = scene.ComponentWithTag<Soundtrack>(tags::kAudioManager))
    music->Duck(on ? SpotPlayer::kDuckedMusic : 1);
}
}  // namespace

void SpotPlayer::Awake() {
  if (window) window->SetActive(false);
}

bool SpotPlayer::Play(const AdSpot& spot, std::function<void()> finished, std::function<void()> closed) {
  // Refused before a field is touched, so the spot already playing keeps its callbacks and its
  // countdown.
  if (_playing || !window) return false;
  Scene& scene = GetScene();
  _spot = spot;
  _finished = std::move(finished);
  _closed = std::move(closed);
  _playing = true;
  _earned = false;
  // A negative length becomes 0, and the reward then comes with the first Update.
  _remaining = std::max(0.0, spot.seconds);
  _age = 0;
  const PlayerPrefs& prefs = scene.prefs;
  SetText(headline_text, Localize(spot.headline, prefs));
  SetText(callToAction_text, Localize(spot.callToAction, prefs));
  SetText(sponsor_text, Localize(spot.sponsor, prefs));
  if (logo) {
    logo->sprite = spot.logo;
    logo->Object().SetActive(!spot.logo.empty());
  }
  // A clip needs its address, the player and the image to draw on; with one of them absent the
  // drawn animation is shown instead.
  bool clip = !spot.clip.empty() && clipPlayer && clipImage;
  if (clipImage) clipImage->Object().SetActive(clip);
  if (animation) animation->SetActive(!clip);
  if (clip) {
    clipImage->texture.reset();
    clipPlayer->url = spot.clip;
    clipPlayer->isLooping = true;
    clipPlayer->skipOnDrop = true;
    clipPlayer->SetEnabled(true);
    clipPlayer->Play();
    // Shown from the start (empty until the first picture): the window reports the size it draws the
    // clip at before that picture comes, as for the feed's panels.
    clipImage->texture = clipPlayer->targetTexture;
  }
  window->SetActive(true);
  ShowCountdown();
  Animate();
  Duck(scene, true);
  return true;
}

void SpotPlayer::Update() {
  if (!_playing) return;
  double dt = GetScene().DeltaTime();
  _age += dt;
  if (clipPlayer && clipImage && clipPlayer->IsPrepared() && !clipImage->texture)
    clipImage->texture = clipPlayer->targetTexture;
  if (!_earned) {
    _remaining = std::max(0.0, _remaining - dt);
    if (_remaining <= 0) {
      // Set before the callback, so later frames skip this block while the window waits to be
      // closed.
      _earned = true;
      if (_finished) _finished();
    }
  }
  ShowCountdown();
  Animate();
}

void SpotPlayer::ShowCountdown() {
  const PlayerPrefs& prefs = GetScene().prefs;
  if (_earned) {
    SetText(countdown_text, Localize(rewardEarned_s, prefs));
    return;
  }
  // Whole seconds, counting down to 1; the reward comes as the last one runs out.
  auto seconds = static_cast<long>(std::ceil(_remaining - 1e-9));
  SetText(countdown_text, Localize(rewardIn_s, prefs) + std::to_string(std::max(1L, seconds)) + "s");
}

void SpotPlayer::Animate() {
  if (!animation || !animation->ActiveSelf() || GetScene().reducedMotion) return;
  // Discs circling the centre, each at its own pace, breathing in size.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i]) continue;
    // Shape 0 turns at 0.6 radians a second, shape 1 at 0.85, shape 2 at 1.1, with starts 2.1
    // radians apart and radii of 180, 270 and 360. The vertical part runs at 0.8 of the phase, so
    // the paths drift away from true circles. Sizes swing between 0.82 and 1.18.
    double phase = _age * (0.6 + 0.25 * static_cast<double>(i)) + static_cast<double>(i) * 2.1;
    float radius = 180.f + 90.f * static_cast<float>(i);
    RectTransform& t = shapes[i]->Object().transform;
    t.localPosition = {radius * static_cast<float>(std::cos(phase)),
                       radius * static_cast<float>(std::sin(phase * 0.8)), 0};
    float scale = 1.f + 0.18f * static_cast<float>(std::sin(_age * 2 + static_cast<double>(i)));
    t.localScale = {scale, scale, 1};
  }
}

void SpotPlayer::Close() {
  if (!_playing) return;
  // Cleared before the closed callback runs, or Play would refuse a spot started from it.
  _playing = false;
  if (clipPlayer) {
    clipPlayer->Stop();
    clipPlayer->SetEnabled(false);
  }
  if (clipImage) clipImage->texture.reset();
  if (window) window->SetActive(false);
  Duck(GetScene(), false);
  // Taken out first: the close may start a new spot.
  auto closed = std::move(_closed);
  _finished = nullptr;
  _closed = nullptr;
  if (closed) closed();
}

}  // namespace plk
