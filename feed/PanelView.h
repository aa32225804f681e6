#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace plk {

class Animator;
class Button;
class ClipPlaceholder;
class GameObject;
class Image;
class RawImage;
class Text;
class VideoObject;
class VideoPlayer;
class VideoSwipe;
struct Texture;

// What a video panel shows: its clip, shades, buttons and counters. The feed builds only the few the
// view needs and moves them between panels as the player swipes, so a channel of thousands of videos
// holds the pictures and labels of a handful.
class PanelView : public Component {
 public:
  Image* Heart = nullptr;
  Text* Likes = nullptr;
  Text* Comments = nullptr;
  Text* Shares = nullptr;
  Text* Views = nullptr;
  Text* Username = nullptr;
  Text* Description = nullptr;
  VideoPlayer* videoPlayer = nullptr;
  RawImage* rawImage = nullptr;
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
  // The tap area over the clip.
  Button* clip = nullptr;
  // The picture its player decodes into; pixels exist only while the player runs.
  std::shared_ptr<Texture> rt;
  // The panel it shows, or nullptr while it waits in the feed for the next one.
  VideoObject* shown = nullptr;
  // The feed that keeps it between panels.
  VideoSwipe* feed = nullptr;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace plk
