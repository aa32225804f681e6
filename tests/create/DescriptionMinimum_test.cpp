/*
 * Opens the composer on a new clip, types descriptions of several lengths and checks that the
 * minimum-length hint and the cover over Publish follow the five-character limit, then that a
 * short description adds no video to the save.
 */
#include "create/DescriptionMinimum.h"

#include <gtest/gtest.h>

#include "create/VideoHandler.h"
#include "game/SaveScript.h"
#include "platform/core/Button.h"
#include "platform/core/InputField.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class DescriptionMinimumTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Click("New");
    Click("PublishClip");
    Frames(30);
    Click("Tile");
  }
  GameObject& Sheet(const char* name) {
    return *scene->Root().Find(std::string("Canvas/Composer/Sheet/") + name);
  }
};

TEST_F(DescriptionMinimumTest, TheMinimumShowsAndPublishLooksUnavailableUntilTheDescriptionCanPublish) {
  struct Case {
    const char* typed;
    bool hint;
    bool dimmed;
  };
  // The four characters of "żółw" take seven bytes in UTF-8, so a limit counted in bytes would let
  // it through.
  const Case cases[] = {
      {"", true, false},  // the button's own cover shows
      {"abc", true, true},
      {"żółw", true, true},  // characters, not bytes
      {"abcde", false, false},
  };
  InputField& field = *Sheet("Description").GetComponent<InputField>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field.SetText(c.typed);
    // The sheet is read a frame after the text changes, once it has had a step to react.
    Frames(1);
    EXPECT_EQ(Sheet("Minimum").ActiveSelf(), c.hint);
    EXPECT_EQ(Sheet("Publish/TooShort").ActiveSelf(), c.dimmed);
  }
  const std::size_t videos = Save().videos.size();
  field.SetText("abc");
  scene->FindObjectOfType<VideoHandler>()->PublishButton->Click();
  Frames(1);
  EXPECT_EQ(Save().videos.size(), videos) << "a short description still publishes nothing";
}

}  // namespace
}  // namespace plk
