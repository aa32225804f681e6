#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Localized.h"

namespace plk {

// One of our own promotional spots, as the house provider plays it: a clip (or, without one, a drawn
// animation), a headline, a call to action and the sponsor's name, for `seconds` before the reward.
struct AdSpot {
  // A video file; empty draws the animation instead.
  std::string clip;
  LocalizedText headline;
  LocalizedText callToAction;
  LocalizedText sponsor;
  // The sponsor's logo, a picture name; empty for none.
  std::string logo;
  double seconds = 5;
};

// What a rewarded advertisement tells the game. Every event arrives on the main thread at a later
// point of the frame loop, never from inside a call the game makes to the advertisement.
struct RewardedAdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& why)> failedToLoad;
  // It had loaded but could not be put on screen.
  std::function<void()> failedToShow;
  std::function<void()> earnedReward;
  std::function<void()> closed;
};

// One request for a rewarded advertisement; a fresh one per request. Dropping the object leaves its
// events in force: whatever it had started still reports.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  // Starts loading; leads to `loaded` or `failedToLoad` (or, on a network that never answers, to
  // nothing). A second call does nothing.
  virtual void Load() = 0;
  // True from the `loaded` event until it is shown.
  virtual bool IsLoaded() const = 0;
  // Puts it on screen: `earnedReward` once the player has earned it, `closed` when it is dismissed;
  // `failedToShow` when it is not loaded or cannot be shown.
  virtual void Show() = 0;
};

// What the running game lends the ads service: its main thread, its time and the full-screen window
// where our own spots play. It lives as long as the scene; what it runs after that is dropped.
class AdHost {
 public:
  virtual ~AdHost() = default;
  // Runs `work` on the main thread at the start of the next frame; safe from any thread.
  virtual void Post(std::function<void()> work) = 0;
  // Runs `work` on the main thread once `seconds` of game time have passed.
  virtual void After(double seconds, std::function<void()> work) = 0;
  // Plays a spot over everything: `finished` once it has played to the end, `closed` when the player
  // closes it. False when nothing can be shown now.
  virtual bool Present(const AdSpot& spot, std::function<void()> finished, std::function<void()> closed) = 0;
  // Seeds the service's own draws, so a run with the same seed shows the same spots.
  virtual std::uint64_t Seed() = 0;
};

// The rewarded-advertisement network: our own house spots by default; a real network's SDK plugs in
// behind the same operations.
class AdService {
 public:
  virtual ~AdService() = default;
  // Once per scene, before any request; `done` is posted to the host when the service is ready.
  virtual void Initialize(AdHost& host, std::function<void()> done) = 0;
  // A fresh advertisement of the given ad unit, reporting to `events` through `host`.
  virtual std::unique_ptr<RewardedAd> CreateRewardedAd(AdHost& host, const std::string& unitId,
                                                       RewardedAdEvents events) = 0;
};

}  // namespace plk
