/*
 * Checks the comments window: its header, its countdown and which rows it shows. Batches belong to
 * a video's panel and keep arriving whether or not the window is open, while the window displays
 * the list and remaining time of the video it was opened for. Most tests therefore change the
 * panel's state first, then open the window and let a frame pass before reading its texts.
 */
#include "comments/CommentsHandler.h"

#include <gtest/gtest.h>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/core/Text.h"
#include "tests/support/CommentsFixture.h"

namespace plk {
namespace {

class CommentsHandlerTest : public CommentsFixture {};

TEST_F(CommentsHandlerTest, TheHeaderCountsTheVideosCommentsInTheChosenLanguage) {
  struct Case {
    const char* name;
    int language;
    float comments;
    const char* header;
    const char* countdown;
  };
  const Case cases[] = {{"English", 0, 12, "12 comments", "Comments in: "},
                        {"Polish", 1, 15, "15 komentarzy", "Komentarze za: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.SetInt("language", c.language);
    Panel().v->Comments = c.comments;
    Panel().ClickComments();
    Frames(1);
    EXPECT_EQ(Handler().Comments_text->text, c.header);
    // The position 0 makes this a test of how the text starts; the seconds that follow depend on a
    // random delay.
    EXPECT_EQ(Handler().CommentsTimer->text.rfind(c.countdown, 0), 0u) << Handler().CommentsTimer->text;
  }
}

// The number after "Comments in: ", or -1.
int Countdown(const Text& line) {
  const std::string prefix = "Comments in: ";
  if (line.text.rfind(prefix, 0) != 0) return -1;
  // stoi reads the leading digits and ignores whatever follows them.
  return std::stoi(line.text.substr(prefix.size()));
}

TEST_F(CommentsHandlerTest, TheCountdownShowsTheTimeLeftUntilThePanelsNextBatch) {
  Panel().v->Comments = 1;  // empty batches: the cycle goes on
  Seconds(20);
  const double left = List().TimeToNextBatch();
  // Leaves room for the 3.3 s or so that pass below before the batch is due.
  ASSERT_GT(left, 5);
  ASSERT_LT(left, List()._timer) << "some of the drawn delay has passed";
  Panel().ClickComments();
  Seconds(0.3);
  // Fractions are cut off, not rounded: with 12.5 s left at the click, 12.18 remain and 12 is
  // shown.
  EXPECT_EQ(Countdown(*Handler().CommentsTimer), static_cast<int>(left - 0.3 - kFrame))
      << Handler().CommentsTimer->text;
  // Closed and opened again later, it goes on from what is left, not from the whole delay.
  Handler().CloseCommentsUI();
  Seconds(3);
  Panel().ClickComments();
  Frames(1);
  EXPECT_EQ(Countdown(*Handler().CommentsTimer), static_cast<int>(List().TimeToNextBatch()));
  // Through the batch, never negative, then the next delay.
  for (int i = 0; i < 60 * static_cast<int>(left); ++i) {
    Frames(1);
    EXPECT_GE(Countdown(*Handler().CommentsTimer), 0) << Handler().CommentsTimer->text;
  }
  // The loop ran for the whole seconds of `left` on top of about 3.3 s, so it ends some 2 to 3 s
  // into the next delay. The 5 covers that and the cut fraction.
  EXPECT_GE(Countdown(*Handler().CommentsTimer), VideoComments::kShortestDelay - 5);
}

TEST_F(CommentsHandlerTest, ABatchGoesToItsOwnVideoAndTheOpenWindowShowsOnlyItsVideo) {
  Save().CreateVideo(0, 0, 0, 0, 0, "second", 0);
  Frames(2);
  std::vector<VideoObject*> panels = scene->FindObjectsOfType<VideoObject>();
  ASSERT_EQ(panels.size(), 2u);
  VideoObject& a = *panels[0];
  VideoObject& b = *panels[1];
  auto& listA = *a.GetComponent<VideoComments>();
  auto& listB = *b.GetComponent<VideoComments>();
  a.v->Comments = 50;
  b.v->Comments = 50;
  ShowCommentsOf(a);
  listA.CreateComments();
  Frames(1);
  // Kept to show that B's batch, arriving while A's window is open, leaves the header alone.
  const std::string header = Handler().Comments_text->text;
  listB.CreateComments();
  Frames(1);
  ASSERT_FALSE(listB.comments.empty());
  for (GameObject* row : listA.comments) EXPECT_TRUE(row->ActiveInHierarchy()) << "A's rows stay";
  for (GameObject* row : listB.comments) EXPECT_FALSE(row->ActiveInHierarchy()) << "B's rows wait";
  EXPECT_EQ(Handler().Comments_text->text, header);
  ShowCommentsOf(b);
  Frames(1);
  for (GameObject* row : listA.comments) EXPECT_FALSE(row->ActiveInHierarchy());
  for (GameObject* row : listB.comments) EXPECT_TRUE(row->ActiveInHierarchy()) << "B's own batch, kept";
}

// The header gives "shown of total" when some but not all comments are listed, as with 7 of 70.
// With 12 of 12, or with no rows at all, it gives the plain total.
TEST_F(CommentsHandlerTest, TheHeaderSaysHowManyRowsAreShownAndAnEmptyListSaysSo) {
  struct Case {
    const char* name;
    int language;
    float comments;
    int rows;  // left in the list
    const char* header;
    bool emptyShown;
  };
  const Case cases[] = {
      {"no comments", 0, 0, 0, "0 comments", true},
      {"a sample of many", 0, 70, 7, "7 of 70 comments", false},
      {"a sample of many, in Polish", 1, 70, 7, "7 z 70 komentarzy", false},
      {"every one listed", 0, 12, 12, "12 comments", false},
      {"none listed yet", 1, 70, 0, "70 komentarzy", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.SetInt("language", c.language);
    ClearRows();
    // Batch sizes follow this number, so it stays at 50 while rows are made and takes the case's
    // value afterwards.
    Panel().v->Comments = 50;
    ShowCommentsOf(Panel());
    // A batch has a random size, so batches are redrawn until one is large enough and then trimmed
    // to the exact count.
    while (static_cast<int>(List().comments.size()) < c.rows) {
      ClearRows();
      List().CreateComments();
    }
    while (static_cast<int>(List().comments.size()) > c.rows) {
      // The list holds plain pointers, so the destroyed row's entry has to be removed as well.
      scene->DestroyImmediate(*List().comments.back());
      List().comments.pop_back();
    }
    Panel().v->Comments = c.comments;
    Frames(1);
    EXPECT_EQ(Handler().Comments_text->text, c.header);
    EXPECT_EQ(Handler().emptyText->Object().ActiveSelf(), c.emptyShown);
    if (c.emptyShown) {
      EXPECT_EQ(Handler().emptyText->text,
                c.language == 0 ? "No new comments yet" : "Nie ma jeszcze nowych komentarzy");
    }
  }
}

}  // namespace
}  // namespace plk
