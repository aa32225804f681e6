#include "feed/VideoObject.h"

#include <algorithm>

#include "comments/CommentsHandler.h"
#include "comments/VideoComments.h"
#include "create/VideoHandler.h"
#include "feed/ClipPlaceholder.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "game/WordNotation.h"
#include "income/eCPM.h"
#include "platform/Animator.h"
#include "platform/Image.h"
#include "platform/RawImage.h"
#include "platform/Text.h"
#include "platform/Texture.h"
#include "platform/UrlOpener.h"
#include "platform/VideoPlayer.h"
#include "services/ShareButton.h"
#include "ui/PanelHandler.h"

namespace plk {

namespace {
constexpr float kDealBonusSeconds = 30;
constexpr int kTextureWidth = 720;
constexpr int kTextureHeight = 1080;
constexpr float kRecordedWidth = 1536;
constexpr float kRecordedHeight = 1920;
// The screen the clip sizes are given for; other screens scale them to cover (the panel's mask crops).
constexpr Vec2 kDesignScreen{1080, 1920};

// The clip's rectangle grown, proportions kept, until it covers the whole screen, so a taller or wider
// screen shows no band; on the design screen it stays as given.
Vec2 Covering(Vec2 size, const Screen& screen) {
  float scale = std::max({1.f, screen.width / kDesignScreen.x, screen.height / kDesignScreen.y});
  return {size.x * scale, size.y * scale};
}
}  // namespace

void VideoObject::Awake() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  // The panel's own render texture; its pixels exist only while its player runs.
  rt = std::make_shared<Texture>();
  rt->width = kTextureWidth;
  rt->height = kTextureHeight;
  if (videoPlayer) videoPlayer->targetTexture = rt;
  if (rawImage) rawImage->texture = rt;
  CheckResolution();
}

void VideoObject::Update() {
  UpdateNumbers();
  if (videoPlayer && videoPlayer->enabled && !videoPlayer->IsPlaying()) videoPlayer->Play();
}

void VideoObject::SetSeen(bool seen) {
  _resting = !seen;
  if (seen) {
    ResumeUpdates();
    UpdateNumbers();
  } else {
    PauseUpdates();
  }
}

void VideoObject::CatchUpLabels() {
  if (!_resting) return;
  UpdateNumbers();
  // A tick of this very frame came after the updates, which showed the views from before it.
  if (_tickFrame == GetScene().FrameCount() && Views) {
    Views->text = WordNotation(_viewsBeforeTick, false);
    _shown[3] = _viewsBeforeTick;
  }
}

void VideoObject::CheckResolution() {
  const Screen& screen = GetScene().screen;
  auto place = [](GameObject* element, float x) {
    if (!element) return;
    element->transform.localPosition.x = x;
    element->transform.localPosition.z = 0;
  };
  for (GameObject* right : {L, S, C}) place(right, columnX.On(screen));
  place(V, viewsX.On(screen));
  place(B, userX.On(screen));
  place(U, userX.On(screen));
  place(D, descriptionX.On(screen));
  place(Cr, creditsX.On(screen));
}

void VideoObject::SetPos(int i, int arrLength) {
  Object().transform.localPosition = {0, static_cast<float>(-(i * GetScene().screen.height)), 0};
  VideoNum = arrLength;
  LoadVideo();
  // No address, no link: a credits line that opens nothing would only look alive.
  if (Cr) Cr->SetActive(!link.empty());
  UpdateNumbers();
  CheckHeart();
}

void VideoObject::LoadVideo() {
  vids = GetScene().ComponentWithTag<VideoHandler>(tags::kVids);
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  if (!GameManager || VideoNum < 0 || VideoNum >= static_cast<int>(GameManager->videos.size())) return;
  Video* record = GameManager->videos[static_cast<std::size_t>(VideoNum)];
  if (!record) return;
  v = record;
  if (!videoPlayer) return;
  GameObject& surface = videoPlayer->Object();
  const std::vector<VideoToChoose>* categories = vids ? &vids->vids : nullptr;
  const Screen& screen = GetScene().screen;
  auto stock = [&](std::size_t index) {
    if (!categories || index >= categories->size()) return;  // an invalid binding keeps the placeholder
    const VideoToChoose& e = (*categories)[index];
    if (placeholder && e.hasFirstFrame) placeholder->Hold(e.firstFrameTop, e.firstFrameBottom);
    surface.transform.sizeDelta = Covering(e.videoSize, screen);
    videoPlayer->url = e.video;
    link = e.creditsLink;
  };
  // A panel re-bound to another video forgets the colours of the last one.
  if (placeholder) placeholder->Release();
  bool recorded = v->Type >= Video::kFirstRecorded && v->Type < Video::kNoCategory;
  // A recorded clip keeps its own shape inside its wider rectangle; stock clips fill theirs.
  if (rawImage) rawImage->fitHeight = recorded;
  if (!recorded) {
    if (v->Type >= 0) stock(static_cast<std::size_t>(v->Type));
    return;
  }
  surface.transform.sizeDelta = Covering({kRecordedWidth, kRecordedHeight}, screen);
  videoPlayer->skipOnDrop = true;
  videoPlayer->aspectRatio = VideoPlayer::AspectRatio::FitVertically;
  std::size_t k = static_cast<std::size_t>(v->Type - Video::kFirstRecorded);
  if (k < GameManager->videoPaths.size() && GameManager->videoPaths[k]) {
    videoPlayer->url = *GameManager->videoPaths[k];
  } else {
    // A clip whose path was never stored shows the first category instead.
    stock(0);
  }
  link = storePage;
}

void VideoObject::Start() {
  InvokeRepeating("ClickPerSec", 0, 1, [this] { ClickPerSec(); });
}

void VideoObject::Click() {
  if (auto* heat = GetScene().ComponentWithTag<eCPM>(tags::kECpm)) heat->Click();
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
  GameObject* parent = scene.FindWithTag(tags::kParticles);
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
    PlayEffectAtPointer(GetScene(), tags::kParticleSystemHearth);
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
  if (iComment) iComment->Play("clickComment");
  if (auto* handler = GetScene().FindObjectOfType<CommentsHandler>()) {
    handler->vid = &Object();
    handler->ShowCommentsUI();
    handler->UpdateComments(v ? v->Comments : 0);
  }
  if (auto* list = GetComponent<VideoComments>()) list->ShowComments();
}

void VideoObject::ClickShare() {
  if (iShare) iShare->Play("clickShare");
  if (auto* share = GetScene().FindObjectOfType<ShareButton>()) share->ClickShareButton();
}

void VideoObject::ClickUsername() {
  if (auto* panels = GetScene().ComponentWithTag<PanelHandler>(tags::kPanelHandler)) panels->ClickInfo();
}

void VideoObject::ClickCredits() {
  if (link.empty()) return;
  GetScene().services.urls->Open(link);
}

void VideoObject::ClickPerSec() {
  if (!GameManager || !v) return;
  if (_resting) {
    _tickFrame = GetScene().FrameCount();
    _viewsBeforeTick = v->Views;
  }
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
