#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/ScreenShape.h"
#include "game/Tracked.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/media/VideoPlayer.h"

namespace plk {

class Animator;
class ClipPlaceholder;
class GameObject;
class Image;
class PanelView;
class RawImage;
class SaveScript;
class Text;
class VideoHandler;
class VideoSwipe;
struct Video;

// One full-screen page of the feed: shows one video's clip and counters, and turns taps into views,
// likes, comments, shares and followers through the thresholds of SaveScript. Every video has one and
// keeps its own state here; what it shows on screen (the fields from Heart to Cr) is a PanelView the
// feed lends it while it is near the view, and they are null otherwise.
class VideoObject : public Component {
 public:
  Image* Heart = nullptr;
  Text* Likes = nullptr;
  Text* Comments = nullptr;
  Text* Shares = nullptr;
  Text* Views = nullptr;
  Text* Username = nullptr;
  Text* Description = nullptr;
  std::int32_t VideoNum = 0;
  Tracked<Video*> v = nullptr;  // tracked: which videos the panels show is part of the salary
  std::array<Color, 2> c{};
  SaveScript* GameManager = nullptr;
  float likePower = 0;
  float commentsPower = 0;
  float sharesPower = 0;
  float followersPower = 0;
  float followersPerClick = 0;
  VideoHandler* vids = nullptr;
  VideoPlayer* videoPlayer = nullptr;
  RawImage* rawImage = nullptr;
  // What the panel shows before the clip's first picture; the feed keeps it moving only while the
  // panel can be seen.
  ClipPlaceholder* placeholder = nullptr;
  Animator* iLike = nullptr;
  Animator* iComment = nullptr;
  Animator* iShare = nullptr;
  GameObject* L = nullptr;
  GameObject* S = nullptr;
  GameObject* C = nullptr;
  GameObject* V = nullptr;
  GameObject* B = nullptr;
  GameObject* U = nullptr;
  GameObject* D = nullptr;
  GameObject* Cr = nullptr;
  // Across-positions the scene gives the elements on ordinary and on tall screens: the right-hand column
  // (L, S, C), V, the user name (B, U), D and Cr. CheckResolution applies them.
  Shaped<float> columnX;
  Shaped<float> viewsX;
  Shaped<float> userX;
  Shaped<float> descriptionX;
  Shaped<float> creditsX;
  std::array<std::string, 2> heart{};
  Prefab floatingText;
  float randomize = 0;
  std::string link;
  // Where a recorded clip's credits point: the game's own store page (a setting of the scene).
  std::string storePage;
  // Which colour of the placeholder's palette the panel starts on.
  int placeholderPhase = 0;
  // Whether the feed wants its clip playing; kept while it has no view, which plays it once lent.
  bool playerOn = false;
  // The view it shows itself in, or nullptr.
  PanelView* view = nullptr;
  // The feed that placed it: told when it goes, and what opens the comments and the profile page.
  VideoSwipe* feed = nullptr;
  // Where the feed ticks its per-second views (VideoSwipe::StartTicking).
  const void* tickGroup = nullptr;
  std::size_t tickIndex = 0;

  void Click();
  void ClickParticles();
  void IncreaseVideo(float clickPower);
  void ClickFollow();
  void ClickComments();
  void ClickShare();
  void ClickUsername();
  void ClickCredits();
  void ClickPerSec();
  void ClickPerSecOffline();
  Routine ResetFollowersPerClick();
  void CheckHeart();
  void UpdateNumbers();
  void CheckResolution();
  void SetPos(int i, int arrLength);
  void LoadVideo();
  // Takes `shown` as the view it shows itself in (nullptr: gives its view back): its clip picks up where
  // this video's stood, its labels show this video's numbers. Only a panel with a view rewrites its
  // labels every frame; the others cost nothing per frame.
  void Show(PanelView* shown);
  // Switches its clip on or off, now if it has a view, otherwise once it gets one.
  void SwitchPlayer(bool on);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyClip();

  std::array<float, 4> _shown{};
  // Where its clip stood when it last gave its view back.
  VideoPlayer::Cue _clip;
};

}  // namespace plk
