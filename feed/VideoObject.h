#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace plk {

class Animator;
class Image;
class RawImage;
class SaveScript;
class Text;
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
  RawImage* rawImage = nullptr;
  Animator* iLike = nullptr;
  Animator* iComment = nullptr;
  Animator* iShare = nullptr;
  std::array<std::string, 2> heart{};
  Prefab floatingText;
  float randomize = 0;
  std::string link;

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

  void Awake() override;
  void Start() override;
  void Update() override { UpdateNumbers(); }

 private:
  std::array<float, 4> _shown{};
};

}  // namespace plk
