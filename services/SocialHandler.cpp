#include "services/SocialHandler.h"

#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/UrlOpener.h"

namespace plk {

namespace {
// Draws of 0 to 10 up to this keep the window away for the run: it shows in 3 runs of 11.
constexpr int kHiddenUpTo = 7;
constexpr int kShortestDelay = 60;
constexpr int kLongestDelay = 119;
// The closing animation's length before the window goes.
constexpr float kRemoveAfter = 1;
}  // namespace

void SocialHandler::Start() {
  Scene& scene = GetScene();
  if (scene.random.Range(0, 10) <= kHiddenUpTo) {
    Object().SetActive(false);
    return;
  }
  _timer = static_cast<float>(scene.random.Range(kShortestDelay, kLongestDelay));
  Invoke("OpenUI", _timer, [this] { OpenUI(); });
}

void SocialHandler::OpenUI() {
  isTicking = false;
  if (anim) anim->SetBool("isOpened", true);
}

void SocialHandler::CloseUI() {
  if (anim) anim->SetBool("isOpened", false);
  GetScene().Destroy(Object(), kRemoveAfter);
}

void SocialHandler::OpenGoogle() {
  if (!storePageUrl.empty()) GetScene().services.urls->Open(storePageUrl);
}

void SocialHandler::OpenMoreGames() {
  if (!moreGamesUrl.empty()) GetScene().services.urls->Open(moreGamesUrl);
}

void SocialHandler::OpenVorblyClicker() {
  if (!siblingGameUrl.empty()) GetScene().services.urls->Open(siblingGameUrl);
}

}  // namespace plk
