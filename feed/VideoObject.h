#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "ui/ScreenShape.h"

namespace plk {

class Animator;
class ClipPlaceholder;
class GameObject;
class Image;
class RawImage;
class SaveScript;
class Text;
class VideoHandler;
class VideoPlayer;
struct Texture;
struct Video;

// One full-screen page of the feed: shows one video's clip and counters, and turns taps into views,
// likes, comments, shares and followers through the thresholds of SaveScript.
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
  Video* v = nullptr;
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
  std::shared_ptr<Texture> rt;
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
  // Whether the panel can be seen (in view, or next to it where a drag brings it): only then does it
  // rewrite its labels every frame, so panels out of sight cost nothing per frame.
  void SetSeen(bool seen);
  // Brings a resting panel's labels to what they would show had it rewritten them in this frame's
  // updates, as every panel used to (for the state dump, which reports every label).
  void CatchUpLabels();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::array<float, 4> _shown{};
  bool _resting = false;
  std::int64_t _tickFrame = -1;  // the frame of its last per-second views
  float _viewsBeforeTick = 0;
};

}  // namespace plk
