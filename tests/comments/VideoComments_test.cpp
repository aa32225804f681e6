/*
 * Checks how a video's comments arrive: how many rows a batch holds, what fills them and when the
 * next one comes. A batch schedules its successor after a random delay, but a batch that falls due
 * while rows are still listed adds nothing and ends the cycle. Tests that need many batches
 * therefore clear the rows each time or keep the comment count so low that batches stay empty.
 */
#include "comments/VideoComments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "comments/CommentObject.h"
#include "comments/CommentsHandler.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/core/Text.h"
#include "tests/support/CommentsFixture.h"

namespace plk {
namespace {

class VideoCommentsTest : public CommentsFixture {};

TEST_F(VideoCommentsTest, BatchSizesFollowTheVideosComments) {
  struct Case {
    const char* name;
    float comments;
    int fewest, most;
  };
  // k rounds half to even: 1.5 and 2.5 both give 2.
  const Case cases[] = {
      {"none", 0, 0, 0}, {"under 1.5", 1.4f, 0, 0}, {"1.5", 1.5f, 0, 1},   {"2.5", 2.5f, 0, 1},
      {"3", 3, 0, 2},    {"10", 10, 0, 9},          {"10.5", 10.5f, 5, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel().v->Comments = c.comments;
    // Both start outside the possible sizes, so the first batch replaces them.
    int fewest = 1000, most = -1;
    for (int i = 0; i < 150; ++i) {
      ClearRows();
      List().CreateComments();
      int n = static_cast<int>(List().comments.size());
      fewest = std::min(fewest, n);
      most = std::max(most, n);
    }
    EXPECT_EQ(fewest, c.fewest);
    EXPECT_EQ(most, c.most);
  }
}

TEST_F(VideoCommentsTest, ABatchFillsItsRowsFromThePoolsAndShowsInTheWindowOnItsVideo) {
  Save().followers = 40;
  Panel().v->Comments = 50;
  ShowCommentsOf(Panel());
  List().CreateComments();
  ASSERT_FALSE(List().comments.empty());
  auto& handler = Handler();
  for (std::size_t i = 0; i < List().comments.size(); ++i) {
    auto& row = *List().comments[i]->GetComponent<CommentObject>();
    EXPECT_EQ(row.Index, static_cast<int>(i));
    EXPECT_TRUE(row.Object().ActiveInHierarchy());
    // Name and picture must match the same pool entry, so a row that mixed two users would fail.
    EXPECT_TRUE(std::any_of(handler.users.begin(), handler.users.end(), [&](const User& u) {
      return u.username == row.username && u.Avatar == row.Avatar;
    }));
    EXPECT_TRUE(std::any_of(handler.comments.begin(), handler.comments.end(),
                            [&](const Comment& c) { return c.comment == row.comment; }));
    EXPECT_GE(row.likesUnderComment, 0);
    EXPECT_LE(row.likesUnderComment, 40);
    EXPECT_EQ(row.username_text->text, row.username);
    EXPECT_EQ(row.comment_text->text, row.comment[0]);
  }
}

TEST_F(VideoCommentsTest, BatchesComeAWhole30To219SecondsApart) {
  Panel().v->Comments = 1;  // batches of 0 rows, so each schedules the next
  float shortest = 1e9f, longest = 0;
  for (int i = 0; i < 3000; ++i) {
    // Called directly, without waiting: with the list empty, each call draws a new delay. There
    // are 190 possible values, so 3000 draws are ample to meet both ends.
    List().CreateComments();
    const float delay = List()._timer;
    ASSERT_EQ(delay, std::floor(delay)) << "whole seconds";
    shortest = std::min(shortest, delay);
    longest = std::max(longest, delay);
  }
  EXPECT_EQ(shortest, 30);
  EXPECT_EQ(longest, 219);
}

TEST_F(VideoCommentsTest, ARowLeftUnlikedWhenTheNextBatchIsDueEndsThePanelsCycle) {
  Panel().v->Comments = 50;
  float delay = List()._timer;
  EXPECT_GE(delay, 30);
  EXPECT_LE(delay, 219);
  EXPECT_EQ(delay, std::floor(delay));
  // Half a second past the due time, so the batch has surely been made.
  Seconds(delay + 0.5);
  ASSERT_FALSE(List().comments.empty()) << "the first batch came on time";
  std::size_t rows = List().comments.size();
  // The next batch is scheduled although rows are listed; the cycle ends when that batch falls due
  // and finds them.
  ASSERT_TRUE(List().IsInvoking("CreateComments"));
  Seconds(220);  // past the longest delay, 219 s
  EXPECT_EQ(List().comments.size(), rows);
  EXPECT_FALSE(List().IsInvoking("CreateComments")) << "no further batch is ever scheduled";
}

TEST_F(VideoCommentsTest, AnEmptyListKeepsTheCycleGoing) {
  Panel().v->Comments = 1;  // batches of 0 rows
  for (int batch = 0; batch < 3; ++batch) {
    // At least one batch comes in each wait, and several when the delays drawn are short.
    Seconds(220);  // past the longest delay, 219 s
    EXPECT_TRUE(List().comments.empty());
    EXPECT_TRUE(List().IsInvoking("CreateComments"));
  }
}

}  // namespace
}  // namespace plk
