#include "comments/CommentsHandler.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(Handler().CommentsTimer->text.rfind(c.countdown, 0), 0u) << Handler().CommentsTimer->text;
  }
}

TEST_F(CommentsHandlerTest, TheCountdownRunsFromThePanelsWholeDelayAndStopsAtZero) {
  List()._timer = 43;
  Panel().ClickComments();
  EXPECT_EQ(Handler()._timer, 43);
  Seconds(0.3);
  EXPECT_EQ(Handler().CommentsTimer->text, "Comments in: 42s");
  std::string last;
  for (int i = 0; i < 60 * 45; ++i) {
    Frames(1);
    const std::string& text = Handler().CommentsTimer->text;
    EXPECT_EQ(text.find('-'), std::string::npos) << text;
    last = text;
  }
  EXPECT_EQ(last, "Comments in: 0s");
  EXPECT_EQ(Handler()._timer, 0);
}

}  // namespace
}  // namespace plk
