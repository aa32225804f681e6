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
  // The header when the list holds fewer rows than the video's count: "7 of 70 comments".
  LocalizedText shownOfText{" of ", " z "};
  // Shown in the list while the video has no rows, and on the countdown line once its batches ended.
  Text* emptyText = nullptr;
  LocalizedText noCommentsText{"No new comments yet", "Nie ma jeszcze nowych komentarzy"};
  LocalizedText endedText{"Like these to get new ones", "Polub je, by dostać nowe"};
  // The window's own animation controller.
  Animator* anim = nullptr;

  void Start() override;
  void Update() override;
  void ShowCommentsUI();
  void CloseCommentsUI();
  void UpdateComments(float numOfComments);
  void SetTimer();
  // The header, the empty state and the countdown line for the open video, as they stand now.
  void Refresh();

  // Seconds left on the countdown.
  float _timer = 0;

 private:
  float _numOfComments = 0;
};

// What a panel's comment button opens: the first comments window of the scene on that panel (its count
// and countdown), then the panel's own rows.
void ShowCommentsOf(VideoObject& panel);

}  // namespace plk
