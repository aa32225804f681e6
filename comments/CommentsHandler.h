#pragma once

#include <vector>

#include "comments/Comment.h"
#include "comments/User.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Animator;
class GameObject;
class SaveScript;
class Text;
class VideoObject;

// The comments window (tag "CommentsHandler"): its header and countdown, and the pools of commenters
// and texts the panels' batches draw from.
class CommentsHandler : public Component {
 public:
  // The panel whose comments the window shows.
  GameObject* vid = nullptr;
  std::vector<Comment> comments;
  std::vector<User> users;
  Text* Comments_text = nullptr;
  // The words after the number of comments.
  LocalizedText comment_text;
  SaveScript* GameManager = nullptr;
  Text* CommentsTimer = nullptr;
  LocalizedText commentsTimerText{"Comments in: ", "Komentarze za: "};
  // The window's own animation controller.
  Animator* anim = nullptr;

  void Start() override;
  void Update() override;
  void ShowCommentsUI();
  void CloseCommentsUI();
  void UpdateComments(float numOfComments);
  void SetTimer();

  // Seconds left on the countdown.
  float _timer = 0;
};

// What a panel's comment button opens: the first comments window of the scene on that panel (its count
// and countdown), then the panel's own rows.
void ShowCommentsOf(VideoObject& panel);

}  // namespace plk
