/*
 * Keeps the comments window in step with the panel in vid. ShowCommentsOf sets vid, opens the
 * window and activates that panel's rows; while the window is open, Update re-reads the time to
 * the next batch from the panel's VideoComments and rebuilds the header, empty notice and
 * countdown line through Refresh.
 */
#include "comments/CommentsHandler.h"

#include <algorithm>
#include <cmath>

#include "comments/CommentObject.h"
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
  // The countdown follows the open video's own next batch, the time actually left.
  if (vid && anim && anim->WindowOpen()) SetTimer();
  // With the window open on a panel, _timer was just reloaded, so this takes one frame off a fresh
  // value; otherwise it runs down by itself. The text drops fractions: 12.7 seconds reads 12s.
  if (_timer > 0) {
    _timer -= static_cast<float>(GetScene().DeltaTime());
    if (CommentsTimer)
      CommentsTimer->text = Localize(commentsTimerText, GetScene().prefs) +
                            FormatGeneral(std::max(0.f, std::floor(_timer))) + "s";
  } else {
    _timer = 0;
  }
  // Refresh comes after the countdown text because it replaces that line with endedText when the
  // panel has no further batch due.
  if (anim && anim->WindowOpen()) Refresh();
}

void CommentsHandler::Refresh() {
  const PlayerPrefs& prefs = GetScene().prefs;
  auto* list = vid ? vid->GetComponent<VideoComments>() : nullptr;
  if (auto* panel = vid ? vid->GetComponent<VideoObject>() : nullptr; panel && panel->v)
    _numOfComments = panel->v->Comments;
  // A liked row leaves this number at once but stays in the list until it has shrunk away, so the
  // empty notice below waits for the list itself.
  std::size_t rows = 0;
  if (list)
    for (GameObject* row : list->comments)
      if (auto* c = row->GetComponent<CommentObject>(); c && !c->clicked) ++rows;
  // Only a sample of a video's comments is listed: say so, so "70 comments" never sits over 7 rows.
  const std::string words = Localize(comment_text, prefs);
  const std::string count = WordNotation(_numOfComments, false);
  const auto listed = static_cast<float>(rows);
  // With 7 rows and a count of 70 the header gives both numbers; with 7 rows and 7.4 the count
  // rounds to 7 and just the rows are shown; with no rows it falls back to the count.
  if (Comments_text)
    Comments_text->text = rows > 0 && listed < std::round(_numOfComments)
                              ? std::to_string(rows) + Localize(shownOfText, prefs) + count + words
                          : rows > 0 ? std::to_string(rows) + words
                                     : count + words;
  if (emptyText) {
    emptyText->Object().SetActive(list && list->comments.empty());
    emptyText->text = Localize(noCommentsText, prefs);
  }
  if (CommentsTimer && list && list->TimeToNextBatch() < 0) CommentsTimer->text = Localize(endedText, prefs);
}

void CommentsHandler::ShowCommentsUI() {
  if (anim) anim->SetBool("isOpened", true);
}

void CommentsHandler::CloseCommentsUI() {
  if (anim) anim->SetBool("isOpened", false);
}

void CommentsHandler::UpdateComments(float numOfComments) {
  _numOfComments = numOfComments;
  SetTimer();
  Refresh();
}

void CommentsHandler::SetTimer() {
  if (!vid) return;
  // TimeToNextBatch gives -1 when no batch is due, which becomes 0 here.
  if (auto* list = vid->GetComponent<VideoComments>())
    _timer = static_cast<float>(std::max(0.0, list->TimeToNextBatch()));
}

void ShowCommentsOf(VideoObject& panel) {
  if (auto* handler = panel.GetScene().FindObjectOfType<CommentsHandler>()) {
    // vid has to be set first, since UpdateComments reads the timer and the rows through it.
    handler->vid = &panel.Object();
    handler->ShowCommentsUI();
    handler->UpdateComments(panel.v ? panel.v->Comments : 0);
  }
  if (auto* list = panel.GetComponent<VideoComments>()) list->ShowComments();
}

}  // namespace plk
