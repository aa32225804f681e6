#pragma once

#include "comments/CommentObject.h"
#include "comments/CommentsHandler.h"
#include "comments/VideoComments.h"
#include "feed/VideoObject.h"
#include "game/Tags.h"
#include "tests/support/GameFixture.h"

namespace plk {

// The game scene with one video, and the comments of its panel at hand.
class CommentsFixture : public GameFixture {
 protected:
  VideoComments& List() { return *Panel().GetComponent<VideoComments>(); }
  CommentsHandler& Handler() { return *scene->ComponentWithTag<CommentsHandler>(tags::kCommentsHandler); }
  CommentObject& Row(std::size_t i) { return *List().comments.at(i)->GetComponent<CommentObject>(); }
  void ClearRows() {
    for (GameObject* row : List().comments) scene->DestroyImmediate(*row);
    List().comments.clear();
  }
  // A batch of at least one row, now, in the window open on the panel.
  void Batch() {
    Panel().v->Comments = 50;
    ShowCommentsOf(Panel());
    List().CreateComments();
    Frames(1);
  }
};

}  // namespace plk
