/*
 * Carries a rewarded advertisement request from the call to its end. RequestRewardAd starts it,
 * Attempt creates and loads one advertisement, and the service's callbacks then show it, retry
 * through LoadFailed or end the request in GiveUp. Two numbers tell current work from old:
 * _request moves on with a new request, _serial with a new attempt, and GiveUp moves both. The
 * outcome reaches the caller through the hook lists, so these must be filled before the request is
 * made.
 */
#include "ads/AdMobManager.h"

#include "ads/SpotPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void AdMobManager::Start() {
  Initialize();
}

void AdMobManager::Initialize() {
  // The game is built for Android; the other identifier is carried but not used.
  _rewardedAdId = rewardedAdIds.androidId;
  if (AdService* service = GetScene().services.ads) service->Initialize(*this, [] {});
  if (unavailableNotice) unavailableNotice->SetActive(false);
}

void AdMobManager::Raise(const Hooks& hooks) {
  // A copy: a hook may start a new flow, which refills the lists.
  Hooks copy = hooks;
  for (const auto& hook : copy)
    if (hook) hook();
}

void AdMobManager::RequestRewardAd() {
  ++_request;
  _failures = 0;
  CancelInvoke("RetryAd");
  Attempt();
}

void AdMobManager::Attempt() {
  Raise(onUserLoadRewardedAdEvent);
  AdService* service = GetScene().services.ads;
  if (!service) return GiveUp("no ads service");
  std::uint64_t serial = ++_serial;
  _answered = false;
  RewardedAdEvents events;
  // Whichever advertisement loads, the newest request is the one shown.
  events.loaded = [this, serial] {
    if (serial == _serial) _answered = true;
    ShowRewardAd();
  };
  events.earnedReward = [this] { Raise(onUserEarnedRewardedAdEvent); };
  events.closed = [this] { Raise(onUserCloseRewardedAdEvent); };
  // Only the current advertisement's troubles matter; an earlier one's must not cut a newer request.
  events.failedToLoad = [this, serial](const std::string& why) {
    if (serial != _serial) return;
    _answered = true;
    LoadFailed(why);
  };
  events.failedToShow = [this, serial] {
    if (serial == _serial) GiveUp("the advertisement could not be shown");
  };
  _rewardedAd = service->CreateRewardedAd(*this, _rewardedAdId, std::move(events));
  CancelInvoke("AdLoadTimeout");
  // An answer does not cancel this timer: it still runs, finds _answered true and does nothing. A
  // retry replaces it, so the ten seconds count from the newest attempt.
  Invoke("AdLoadTimeout", static_cast<float>(kLoadTimeoutSeconds), [this, serial] {
    if (serial == _serial && !_answered) GiveUp("no answer to the advertisement request");
  });
  if (_rewardedAd) _rewardedAd->Load();
}

void AdMobManager::LoadFailed(const std::string& why) {
  ++_failures;
  // The first four failures wait 1, 2, 4 and 8 seconds and the fifth gives up, so a request makes
  // at most five attempts. The test also keeps the index below in range.
  if (_failures > kRetrySeconds.size()) return GiveUp("no advertisement loaded: " + why);
  std::uint64_t request = _request;
  Invoke("RetryAd", static_cast<float>(kRetrySeconds[_failures - 1]), [this, request] {
    if (request == _request) Attempt();
  });
}

void AdMobManager::GiveUp(const std::string& why) {
  GetScene().log.Info("Ad: " + why);
  // With both numbers moved on, this request's failure callbacks and timers no longer match. A
  // late load still calls ShowRewardAd, which finds no advertisement.
  ++_request;
  ++_serial;
  _rewardedAd.reset();
  CancelInvoke("RetryAd");
  CancelInvoke("AdLoadTimeout");
  Raise(onUserCloseRewardedAdEvent);
  if (unavailableNotice) {
    if (unavailable_text) unavailable_text->text = Localize(unavailable_s, GetScene().prefs);
    unavailableNotice->SetActive(true);
    // A notice raised while another is showing gets its full three seconds instead of being hidden
    // by the earlier timer.
    CancelInvoke("HideNotice");
    Invoke("HideNotice", static_cast<float>(kNoticeSeconds), [this] { unavailableNotice->SetActive(false); });
  }
}

void AdMobManager::ShowRewardAd() {
  if (_rewardedAd && _rewardedAd->IsLoaded()) _rewardedAd->Show();
}

bool AdMobManager::IsShowing() const {
  return screen && screen->IsPlaying();
}

void AdMobManager::Post(std::function<void()> work) {
  GetScene().PostQueue()->Post(std::move(work));
}

void AdMobManager::After(double seconds, std::function<void()> work) {
  Invoke("AdService", static_cast<float>(seconds), std::move(work));
}

bool AdMobManager::Present(const AdSpot& spot, std::function<void()> finished, std::function<void()> closed) {
  if (!screen || screen->IsPlaying()) return false;
  return screen->Play(spot, std::move(finished), std::move(closed));
}

std::uint64_t AdMobManager::Seed() {
  return GetScene().NewStreamSeed();
}

}  // namespace plk
