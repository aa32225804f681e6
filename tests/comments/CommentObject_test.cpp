/*
 * Follows one comment row from the tap that likes it to its removal from the list, and checks what
 * the like pays. A like pays into the video's views at once, marks the row and shows the reward in
 * the window; the row then stands still, shrinks and disappears. The last test goes the player's
 * way, with taps at screen positions.
 */
#include "comments/CommentObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/core/Animator.h"
#include "platform/core/DrawList.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "tests/support/CommentsFixture.h"

namespace plk {
namespace {

class CommentObjectTest : public CommentsFixture {};

TEST_F(CommentObjectTest, ALikedRowKeepsItsSizeBrieflyThenShrinksAwayOnTheTwelfthFrame) {
  Batch();
  GameObject* row = List().comments.at(0);
  std::size_t rows = List().comments.size();
  Row(0).LikeComment();
  int still = 0;
  while (row->transform.localScale.x == 1 && still < 100) {
    Frames(1);
    ++still;
  }
  // 0.2 s at 60 frames a second, then the first step.
  EXPECT_GE(still, 12);
  EXPECT_LE(still, 14);
  int shrinking = 1;
  while (List().comments.size() == rows && shrinking < 100) {
    EXPECT_GT(row->transform.localScale.x, 0) << "frame " << shrinking;
    // Each step takes 0.125 / sqrt(2), about 0.088, off the scale. After 11 steps some 0.028 is
    // left; the twelfth would go below zero, and there the row leaves the list. Counting starts at
    // 1 because the loop above ended on the first step.
    EXPECT_NEAR(row->transform.localScale.x, 1 - shrinking * 0.125f / std::sqrt(2.f), 1e-4);
    Frames(1);
    ++shrinking;
  }
  EXPECT_EQ(shrinking, 12);
  EXPECT_EQ(List().comments.size(), rows - 1);
}

TEST_F(CommentObjectTest, ARowIsLikedOnceAndTapsDuringItsShrinkPayNothingMore) {
  // Set before the batch, because a row's likes are drawn from the followers when it is made.
  Save().followers = 0;
  Batch();
  CommentObject& row = Row(0);
  EXPECT_EQ(row.amount_of_likes->text, "0") << "no followers, no likes";
  Save().clickPower = 3;
  Save().eCPM = 2;
  float before = Panel().v->ViewsUnWithdrawed;
  row.LikeComment();
  // The row still exists for the later calls: it stands still for at least 12 frames and shrinks
  // over 12 more, while the last like comes at frame 15.
  Frames(14);  // shrinking by now
  row.LikeComment();
  Frames(1);
  row.LikeComment();
  EXPECT_FLOAT_EQ(Panel().v->ViewsUnWithdrawed - before, 3 * 20 * 2);
  EXPECT_EQ(row.likesUnderComment, 1);
  EXPECT_EQ(row.amount_of_likes->text, "1");
  EXPECT_EQ(row.hearth_i->sprite, row.hearth_s);
  EXPECT_EQ(row.hearth_i->color, row.c);
  EXPECT_EQ(row.amount_of_likes->color, row.c);
  EXPECT_EQ(Handler().rewardText->text, "+120 views") << "the window says what the like paid";
  EXPECT_TRUE(Handler().rewardText->Object().ActiveSelf());
  Seconds(2);  // the row is gone by now
  EXPECT_FALSE(Handler().rewardText->Object().ActiveSelf());
}

TEST_F(CommentObjectTest, APlayerOpensTheCommentsAndLikesARowByTapping) {
  Batch();
  Click("C");  // the panel's comment icon
  EXPECT_TRUE(Handler().anim->GetBool("isOpened"));
  EXPECT_EQ(Handler().vid, &Panel().Object());
  // The button's rectangle is taken from where it is now, so a tap aimed during the slide could
  // miss.
  Seconds(0.5);  // the sheet has slid up
  const std::string like = List().comments.at(0)->name + "/Like";
  GameObject* button = List().comments.at(0)->Find("Like");
  ASSERT_NE(button, nullptr);
  float before = Panel().v->ViewsUnWithdrawed;
  scene->Tap(ScreenRectOf(*scene, *button).Center());
  Frames(1);
  EXPECT_TRUE(Row(0).clicked) << like;
  EXPECT_GT(Panel().v->ViewsUnWithdrawed, before);
  GameObject* close = Handler().Object().Find("Sheet/Close");
  ASSERT_NE(close, nullptr);
  scene->Tap(ScreenRectOf(*scene, *close).Center());
  Frames(1);
  EXPECT_FALSE(Handler().anim->GetBool("isOpened"));
}

}  // namespace
}  // namespace plk
