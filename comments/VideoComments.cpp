#include "comments/VideoComments.h"

#include <algorithm>

#include "comments/CommentObject.h"
#include "comments/CommentsHandler.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "platform/base/Math.h"

namespace plk {

void VideoComments::Start() {
  commentsContent = GetScene().FindWithTag(tags::kCommentContent);
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  Schedule();
}

void VideoComments::Schedule() {
  _timer = static_cast<float>(GetScene().random.Range(kShortestDelay, kLongestDelay));
  _dueAt = GetScene().Time() + _timer;
  Invoke("CreateComments", _timer, [this] { CreateComments(); });
}

double VideoComments::TimeToNextBatch() const {
  return _dueAt < 0 ? -1 : std::max(0.0, _dueAt - GetScene().Time());
}

void VideoComments::OnDestroy() {
  // The window must not keep showing a panel that is gone.
  if (auto* handler = GetScene().FindObjectOfType<CommentsHandler>(); handler && handler->vid == &Object())
    handler->vid = nullptr;
  // Its rows go with it, so none is left pointing at a list that no longer exists.
  for (GameObject* row : comments) GetScene().Destroy(*row);
  comments.clear();
}

void VideoComments::CreateComments() {
  _dueAt = -1;
  // Rows left from the last batch end this panel's comments for good.
  if (!comments.empty()) return;
  Scene& scene = GetScene();
  auto* handler = scene.FindObjectOfType<CommentsHandler>();
  auto* panel = GetComponent<VideoObject>();
  float count = panel && panel->v ? panel->v->Comments : 0;
  int n = 0;
  if (count > kManyComments) {
    n = scene.random.Range(kFewestRowsOfMany, kMostRowsOfMany);
  } else {
    int k = static_cast<int>(RoundHalfEven(count));
    n = k <= 0 ? 0 : scene.random.Range(0, k - 1);
  }
  // The scene gives both pools; without them (or the list) there is nothing to fill a row with.
  if (!handler || handler->users.empty() || handler->comments.empty() || !commentsContent || !comment_prefab)
    n = 0;
  for (int i = 0; i < n; ++i) {
    GameObject& row = scene.Instantiate(comment_prefab, commentsContent, {0, 0, 0});
    if (auto* c = row.GetComponent<CommentObject>()) {
      c->Index = i;
      c->owner = this;
      const User& user = handler->users[static_cast<std::size_t>(
          scene.random.Range(0, static_cast<int>(handler->users.size()) - 1))];
      c->Avatar = user.Avatar;
      c->username = user.username;
      const Comment& text = handler->comments[static_cast<std::size_t>(
          scene.random.Range(0, static_cast<int>(handler->comments.size()) - 1))];
      for (std::size_t e = 0; e < c->comment.size(); ++e) c->comment[e] = text.comment[e];
      c->likesUnderComment = scene.random.Range(0.f, GameManager ? GameManager->followers : 0.f);
    }
    comments.push_back(&row);
    row.SetActive(false);
  }
  // The shared list shows the video the window is on; another video's batch waits in its own list.
  if (handler && handler->vid == &Object()) ShowComments();
  Schedule();
}

void VideoComments::ShowComments() {
  for (GameObject* row : GetScene().FindGameObjectsWithTag(tags::kComment)) row->SetActive(false);
  for (GameObject* row : comments) {
    row->SetActive(true);
    if (auto* c = row->GetComponent<CommentObject>()) c->UpdateComment();
  }
}

void VideoComments::DeleteFromList(GameObject& row) {
  std::erase(comments, &row);
}

}  // namespace plk
