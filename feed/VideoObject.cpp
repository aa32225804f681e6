#include "feed/VideoObject.h"

#include "game/SaveScript.h"
#include "game/Video.h"
#include "game/WordNotation.h"
#include "income/eCPM.h"
#include "platform/Animator.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/Text.h"

namespace plk {

namespace {
constexpr float kDealBonusSeconds = 30;
}  // namespace

void VideoObject::Awake() {
  if (GameObject* manager = GetScene().FindWithTag("GameManager"))
    GameManager = manager->GetComponent<SaveScript>();
}

void VideoObject::Start() {
  InvokeRepeating("ClickPerSec", 0, 1, [this] { ClickPerSec(); });
}

void VideoObject::Click() {
  if (GameObject* meter = GetScene().FindWithTag("eCPM"))
    if (auto* heat = meter->GetComponent<eCPM>()) heat->Click();
  if (!GameManager || !v) return;
  if (followersPerClick != 0) GameManager->followers += followersPerClick;
  v->Views += GameManager->clickPower;
  v->ViewsUnWithdrawed += GameManager->clickPower;
  IncreaseVideo(GameManager->clickPower);
}

void VideoObject::IncreaseVideo(float p) {
  likePower += p;
  commentsPower += p;
  sharesPower += p;
  followersPower += p;
  // The whole quotient counts and the accumulator empties: no remainder is carried.
  if (float q = likePower / GameManager->likeMax; q >= 1) {
    v->Likes += q;
    likePower = 0;
  }
  if (float q = commentsPower / GameManager->commentsMax; q >= 1) {
    v->Comments += q;
    commentsPower = 0;
  }
  if (float q = sharesPower / GameManager->sharesMax; q >= 1) {
    v->Shares += q;
    sharesPower = 0;
  }
  if (float q = followersPower / GameManager->followersMax; q >= 1) {
    GameManager->followers += q;
    GameManager->currentFollows += q;
    GameManager->ChangeProgress();
    followersPower = 0;
  }
}

void VideoObject::ClickParticles() {
  Scene& scene = GetScene();
  GameObject* parent = scene.FindWithTag("Particles");
  if (!floatingText || !parent) return;
  Vec2 pointer = scene.PointerPosition();
  GameObject& copy = scene.Instantiate(floatingText, parent, {});
  Vec3 world = scene.camera.ScreenToWorldPoint({pointer.x, pointer.y, 0});
  float dx = scene.random.Range(-randomize, randomize);
  float dy = scene.random.Range(-randomize, randomize);
  copy.SetWorldPosition({world.x + dx, world.y + dy, world.z});
  copy.transform.localPosition.z = 0;
}

void VideoObject::ClickFollow() {
  if (iLike) iLike->Play("clickLike");
  if (!v) return;
  if (!v->IsFollowed) {
    if (Heart) {
      Heart->color = c[0];
      Heart->sprite = heart[0];
    }
    v->Likes += 1;
    v->IsFollowed = true;
    if (GameObject* burst = GetScene().FindWithTag("ParticleSystemHearth")) {
      Vec2 pointer = GetScene().PointerPosition();
      burst->SetWorldPosition(GetScene().camera.ScreenToWorldPoint({pointer.x, pointer.y, 0}));
      burst->transform.localPosition.z = 0;
      if (auto* ps = burst->GetComponent<ParticleSystem>()) ps->Play();
    }
  } else {
    if (Heart) {
      Heart->color = c[1];
      Heart->sprite = heart[1];
    }
    v->Likes -= 1;
    v->IsFollowed = false;
  }
}

void VideoObject::ClickComments() {
  // The comments window joins the scene with the comments feature; until then the icon only animates.
  if (iComment) iComment->Play("clickComment");
}

void VideoObject::ClickShare() {
  // Sharing joins the scene with the share feature; until then the icon only animates.
  if (iShare) iShare->Play("clickShare");
}

void VideoObject::ClickUsername() {
  // Opens the profile page once navigation exists; nothing to open before that.
}

void VideoObject::ClickCredits() {
  GetScene().urls.Open(link);
}

void VideoObject::ClickPerSec() {
  if (!GameManager || !v) return;
  if (GameManager->clickPowerPerSec > 0) {
    v->Views += GameManager->clickPowerPerSec;
    v->ViewsUnWithdrawed += GameManager->clickPowerPerSec;
  }
}

void VideoObject::ClickPerSecOffline() {
  if (!GameManager || !v) return;
  v->Views += GameManager->clickPowerPerSec;
  v->ViewsUnWithdrawed += GameManager->clickPowerPerSec;
}

Routine VideoObject::ResetFollowersPerClick() {
  co_await WaitForSeconds(kDealBonusSeconds);
  followersPerClick = 0;
}

void VideoObject::CheckHeart() {
  if (!Heart || !v) return;
  Heart->sprite = v->IsFollowed ? heart[0] : heart[1];
  Heart->color = v->IsFollowed ? c[0] : c[1];
}

void VideoObject::UpdateNumbers() {
  if (!v) return;
  // Reformat a counter only when its value moved; a thousand panels do this every frame.
  auto show = [](Text* label, float value, float& shown) {
    if (!label || (value == shown && !label->text.empty())) return;
    label->text = WordNotation(value, false);
    shown = value;
  };
  show(Likes, v->Likes, _shown[0]);
  show(Comments, v->Comments, _shown[1]);
  show(Shares, v->Shares, _shown[2]);
  show(Views, v->Views, _shown[3]);
  if (Username && GameManager &&
      (Username->text.empty() || Username->text.compare(1, std::string::npos, GameManager->PlayerName) != 0))
    Username->text = "@" + GameManager->PlayerName;
  if (Description && Description->text != v->Description) Description->text = v->Description;
}

}  // namespace plk
