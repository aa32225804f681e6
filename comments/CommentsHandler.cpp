#include "comments/CommentsHandler.h"

#include <algorithm>
#include <cmath>

#include "comments/VideoComments.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "game/WordNotation.h"
#include "platform/base/Format.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void CommentsHandler::Start() {
  Scene& scene = GetScene();
  GameManager = scene.ComponentWithTag<SaveScript>(tags::kGameManager);
  CommentsTimer = scene.ComponentWithTag<Text>(tags::kCommentsTimer);
}

void CommentsHandler::Update() {
  if (_timer > 0) {
    _timer -= static_cast<float>(GetScene().DeltaTime());
    if (CommentsTimer)
      CommentsTimer->text = Localize(commentsTimerText, GetScene().prefs) +
                            FormatGeneral(std::max(0.f, std::floor(_timer))) + "s";
  } else {
    _timer = 0;
  }
}

void CommentsHandler::ShowCommentsUI() {
  if (anim) anim->SetBool("isOpened", true);
}

void CommentsHandler::CloseCommentsUI() {
  if (anim) anim->SetBool("isOpened", false);
}

void CommentsHandler::UpdateComments(float numOfComments) {
  if (Comments_text)
    Comments_text->text = WordNotation(numOfComments, false) + Localize(comment_text, GetScene().prefs);
  SetTimer();
}

void CommentsHandler::SetTimer() {
  if (!vid) return;
  if (auto* list = vid->GetComponent<VideoComments>()) _timer = list->_timer;
}

void ShowCommentsOf(VideoObject& panel) {
  if (auto* handler = panel.GetScene().FindObjectOfType<CommentsHandler>()) {
    handler->vid = &panel.Object();
    handler->ShowCommentsUI();
    handler->UpdateComments(panel.v ? panel.v->Comments : 0);
  }
  if (auto* list = panel.GetComponent<VideoComments>()) list->ShowComments();
}

}  // namespace plk
