#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"

namespace plk {

class Image;
class SaveScript;
class Text;
class VideoComments;

// One comment row of the comments window: a commenter, a text and a like count. Liking it pays 20 taps'
// worth of views, lights the heart, and the row shrinks away.
class CommentObject : public Component {
 public:
  // The filled heart and the colour of a liked row.
  std::string hearth_s;
  Color c;
  Image* hearth_i = nullptr;
  Text* amount_of_likes = nullptr;
  Image* avatar_i = nullptr;
  Text* username_text = nullptr;
  Text* comment_text = nullptr;
  bool ending = false;
  std::string Avatar;
  std::string username;
  LocalizedText comment;
  float likesUnderComment = 0;
  int Index = 0;
  SaveScript* GameManager = nullptr;
  bool clicked = false;
  Prefab prefabParticle;
  // The panel whose list holds the row; it leaves that list when it has shrunk away.
  VideoComments* owner = nullptr;

  void Awake() override;
  void Update() override;
  void UpdateComment();
  void LikeComment();

  // Taps' worth of views a like pays; the distance the row's scale moves towards zero each frame.
  static constexpr float kLikeTaps = 20;
  static constexpr float kShrinkPerFrame = 0.125f;
  static constexpr float kEndingDelay = 0.2f;
};

}  // namespace plk
