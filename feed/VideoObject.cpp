#include "feed/VideoObject.h"

#include <algorithm>
#include <limits>

#include "create/VideoHandler.h"
#include "feed/ClipPlaceholder.h"
#include "feed/PanelView.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "game/WordNotation.h"
#include "income/eCPM.h"
#include "platform/core/Animator.h"
#include "platform/core/Image.h"
#include "platform/core/RawImage.h"
#include "platform/core/Text.h"
#include "platform/core/UrlOpener.h"
#include "services/ShareButton.h"

namespace plk {

namespace {
constexpr float kDealBonusSeconds = 30;
constexpr float kRecordedWidth = 1536;
constexpr float kRecordedHeight = 1920;
// The screen the clip sizes are given for; other screens scale them to cover (the panel's mask crops).
constexpr Vec2 kDesignScreen{1080, 1920};

// The clip's rectangle grown, proportions kept, until it covers the whole screen, so a taller or wider
// screen shows no band; on the design screen it stays as given.
Vec2 Covering(Vec2 size, const Screen& screen) {
  // The 1 keeps a smaller screen from shrinking the clip. On a 1080 by 2400 screen the factors are
  // 1, 1 and 1.25, so 1536 by 1920 becomes 1920 by 2400.
  float scale = std::max({1.f, screen.width / kDesignScreen.x, screen.height / kDesignScreen.y});
  return {size.x * scale, size.y * scale};
}
}  // namespace

void VideoObject::Awake() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  // Until the feed lends it a view it has nothing to rewrite.
  if (!view) PauseUpdates();
}

void VideoObject::Update() {
  UpdateNumbers();
  if (videoPlayer && videoPlayer->enabled && !videoPlayer->IsPlaying()) videoPlayer->Play();
}

void VideoObject::OnDestroy() {
  // A view that outlives its panel goes back to the feed clean.
  if (view && !view->Object().IsDestroyed()) Show(nullptr);
  if (feed) {
    feed->StopTicking(*this);
    feed->Forget(*this);
  }
}

void VideoObject::Show(PanelView* shown) {
  if (view == shown) return;
  if (view) {
    // The clip's position is saved while the player still belongs to this panel; the next panel
    // will load its own clip into it.
    if (videoPlayer) {
      videoPlayer->SetEnabled(false);
      _clip = videoPlayer->Parked();
    }
    if (placeholder) placeholder->Release();
    view->shown = nullptr;
  }
  // A view held by another panel is taken from it first, so that panel saves its clip position and
  // clears its pointers. This must precede setting view->shown below, which the nested call
  // resets; that call passes null, so it goes no deeper.
  if (shown && shown->shown) shown->shown->Show(nullptr);
  view = shown;
  Heart = view ? view->Heart : nullptr;
  Likes = view ? view->Likes : nullptr;
  Comments = view ? view->Comments : nullptr;
  Shares = view ? view->Shares : nullptr;
  Views = view ? view->Views : nullptr;
  Username = view ? view->Username : nullptr;
  Description = view ? view->Description : nullptr;
  videoPlayer = view ? view->videoPlayer : nullptr;
  rawImage = view ? view->rawImage : nullptr;
  placeholder = view ? view->placeholder : nullptr;
  iLike = view ? view->iLike : nullptr;
  iComment = view ? view->iComment : nullptr;
  iShare = view ? view->iShare : nullptr;
  L = view ? view->L : nullptr;
  S = view ? view->S : nullptr;
  C = view ? view->C : nullptr;
  V = view ? view->V : nullptr;
  B = view ? view->B : nullptr;
  U = view ? view->U : nullptr;
  D = view ? view->D : nullptr;
  Cr = view ? view->Cr : nullptr;
  if (!view) {
    PauseUpdates();
    return;
  }
  view->shown = this;
  if (placeholder) placeholder->phase = placeholderPhase;
  // The labels still show the numbers of the video the view came from.
  _shown.fill(std::numeric_limits<float>::quiet_NaN());
  if (Username) Username->text.clear();
  CheckResolution();
  ApplyClip();
  if (Cr) Cr->SetActive(!link.empty());
  CheckHeart();
  // ApplyClip has set the url by now, so the saved position is resumed on this video's clip rather
  // than the previous panel's.
  if (videoPlayer) {
    videoPlayer->Resume(_clip);
    videoPlayer->SetEnabled(playerOn);
  }
  ResumeUpdates();
  // The NaN values in _shown equal nothing, so this call rewrites the counter labels at once.
  UpdateNumbers();
}

void VideoObject::SwitchPlayer(bool on) {
  playerOn = on;
  if (videoPlayer) videoPlayer->SetEnabled(on);
}

// Only x and z are written, so the height given by the view's layout stays.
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

// The second argument is used as an index into the videos, not a length: with three panels the
// feed passes 2 for row 0. On a screen 1920 high, row 2 lies at y -3840.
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
  // Both live as long as the scene: found once, not again for each of a channel's panels at every publish.
  if (!vids) vids = GetScene().ComponentWithTag<VideoHandler>(tags::kVids);
  if (!GameManager) GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  if (!GameManager || VideoNum < 0 || VideoNum >= static_cast<int>(GameManager->videos.size())) return;
  Video* record = GameManager->videos[static_cast<std::size_t>(VideoNum)];
  if (!record) return;
  // A panel without a view that keeps its video has nothing to apply.
  if (v == record && !view) return;
  v = record;
  ApplyClip();
}

void VideoObject::ApplyClip() {
  if (!v || !GameManager) return;
  const std::vector<VideoToChoose>* categories = vids ? &vids->vids : nullptr;
  const Screen& screen = GetScene().screen;
  GameObject* surface = videoPlayer ? &videoPlayer->Object() : nullptr;
  auto stock = [&](std::size_t index) {
    if (!categories || index >= categories->size()) return;  // an invalid binding keeps the placeholder
    const VideoToChoose& e = (*categories)[index];
    link = e.creditsLink;
    if (!videoPlayer) return;
    if (placeholder && (e.hasFirstFrame || !e.frame.empty()))
      placeholder->Hold(e.firstFrameTop, e.firstFrameBottom, e.frame);
    surface->transform.sizeDelta = Covering(e.videoSize, screen);
    videoPlayer->url = e.video;
  };
  // A panel re-bound to another video forgets the colours of the last one.
  if (placeholder) placeholder->Release();
  bool recorded = v->Type >= Video::kFirstRecorded && v->Type < Video::kNoCategory;
  // A recorded clip keeps its own shape inside its wider rectangle; stock clips fill theirs.
  if (rawImage) rawImage->fitHeight = recorded;
  if (videoPlayer) {
    // A view may come from a panel of the other kind.
    videoPlayer->skipOnDrop = recorded;
    videoPlayer->aspectRatio =
        recorded ? VideoPlayer::AspectRatio::FitVertically : VideoPlayer::AspectRatio::Stretch;
  }
  if (!recorded) {
    if (v->Type >= 0) stock(static_cast<std::size_t>(v->Type));
    return;
  }
  if (surface) surface->transform.sizeDelta = Covering({kRecordedWidth, kRecordedHeight}, screen);
  std::size_t k = static_cast<std::size_t>(v->Type - Video::kFirstRecorded);
  if (k < GameManager->videoPaths.size() && GameManager->videoPaths[k]) {
    if (videoPlayer) videoPlayer->url = *GameManager->ClipPath(k);
  } else {
    // A clip whose path was never stored shows the first category instead.
    stock(0);
  }
  link = storePage;
}

void VideoObject::Start() {
  // The feed's shared timer; a panel on its own keeps one of its own.
  if (feed)
    feed->StartTicking(*this);
  else
    InvokeRepeating("ClickPerSec", 0, 1, [this] { ClickPerSec(); });
}

void VideoObject::Click() {
  if (auto* heat = GetScene().ComponentWithTag<eCPM>(tags::kECpm)) heat->Click();
  if (!GameManager || !v) return;
  if (followersPerClick != 0) GameManager->followers += followersPerClick;
  GameManager->stats.taps += 1;
  GameManager->stats.views += GameManager->clickPower;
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
    GameManager->stats.likes += q;
    likePower = 0;
  }
  if (float q = commentsPower / GameManager->commentsMax; q >= 1) {
    v->Comments += q;
    GameManager->stats.comments += q;
    commentsPower = 0;
  }
  if (float q = sharesPower / GameManager->sharesMax; q >= 1) {
    v->Shares += q;
    GameManager->stats.shares += q;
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
  // The world position is set first and the local z zeroed after it; in the reverse order the
  // world z would overwrite the zero and could move the copy out of its parent's plane.
  copy.SetWorldPosition({world.x + dx, world.y + dy, world.z});
  copy.transform.localPosition.z = 0;
}

// Toggles the like, which is stored as IsFollowed. Index 0 of c and heart is the liked look and 1
// the other, the same mapping as in CheckHeart; the record changes even when no heart is on
// screen.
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
  if (feed && feed->openComments) feed->openComments(*this);
}

void VideoObject::ClickShare() {
  if (iShare) iShare->Play("clickShare");
  if (auto* share = GetScene().FindObjectOfType<ShareButton>()) share->ClickShareButton();
}

void VideoObject::ClickUsername() {
  if (feed && feed->openProfile) feed->openProfile();
}

void VideoObject::ClickCredits() {
  if (link.empty()) return;
  GetScene().services.urls->Open(link);
}

void VideoObject::ClickPerSec() {
  if (!GameManager || !v) return;
  if (GameManager->clickPowerPerSec > 0) {
    GameManager->stats.views += GameManager->clickPowerPerSec;
    v->Views += GameManager->clickPowerPerSec;
    v->ViewsUnWithdrawed += GameManager->clickPowerPerSec;
  }
}

void VideoObject::ClickPerSecOffline() {
  if (!GameManager || !v) return;
  GameManager->stats.views += GameManager->clickPowerPerSec;
  v->Views += GameManager->clickPowerPerSec;
  v->ViewsUnWithdrawed += GameManager->clickPowerPerSec;
}

// Ends the bonus that Click adds to the followers, 30 seconds after the routine starts; setting
// the bonus is left to the caller.
Routine VideoObject::ResetFollowersPerClick() {
  co_await WaitForSeconds(kDealBonusSeconds);
  followersPerClick = 0;
}

// A lent view can still carry the heart of its previous panel, so Show and SetPos both call this.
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
  // The empty check must come first: comparing from position 1, past the @ sign, throws
  // std::out_of_range on an empty string.
  if (Username && GameManager &&
      (Username->text.empty() || Username->text.compare(1, std::string::npos, GameManager->PlayerName) != 0))
    Username->text = "@" + GameManager->PlayerName;
  if (Description && Description->text != v->Description) Description->text = v->Description;
}

}  // namespace plk
