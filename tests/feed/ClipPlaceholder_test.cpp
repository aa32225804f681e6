#include "feed/ClipPlaceholder.h"

#include <gtest/gtest.h>

#include "create/VideoHandler.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "platform/core/Image.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// Before its first picture is decoded a panel shows a still of that picture, or its colours where there is
// no still, so the clip takes over without a jump; a clip with neither keeps the shifting gradient.
class ClipPlaceholderTest : public GameFixture {
 protected:
  ClipPlaceholderTest() { startWithVideo = false; }
  void SetUp() override {
    GameFixture::SetUp();
    composer = scene->FindObjectOfType<VideoHandler>();
    ASSERT_NE(composer, nullptr);
  }
  VideoHandler* composer = nullptr;
};

TEST_F(ClipPlaceholderTest, APanelWaitsOnItsClipsFirstPictureOrItsColours) {
  composer->vids[1].hasFirstFrame = false;
  composer->vids[1].frame.clear();
  composer->vids[2].frame.clear();
  ASSERT_FALSE(composer->vids[0].frame.empty());
  Save().CreateVideo(0, 0, 0, 0, 0, "first", 0);
  Frames(1);
  VideoObject& panel = Panel();
  ASSERT_NE(panel.placeholder, nullptr);
  Image& shown = *panel.placeholder->target;
  struct Case {
    const char* name;
    std::int32_t type;
    bool held;
  };
  // In this order: a panel re-bound from a still to a clip without one drops the still.
  const Case cases[] = {{"lava lamp: its still", 0, true},
                        {"ocean waves: no still, its colours", 2, true},
                        {"neither", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.v->Type = c.type;
    panel.LoadVideo();
    Frames(3);
    EXPECT_EQ(panel.placeholder->Held(), c.held);
    const VideoToChoose& category = composer->vids[static_cast<std::size_t>(c.type)];
    EXPECT_EQ(shown.sprite, category.frame);
    if (c.held && !category.frame.empty()) {
      EXPECT_EQ(shown.color, (Color{255, 255, 255, 255})) << "the still in its own colours";
    } else if (c.held) {
      EXPECT_EQ(shown.color, category.firstFrameTop);
      EXPECT_EQ(shown.gradientBottom, category.firstFrameBottom);
    } else {
      Color before = shown.color;
      Seconds(2);
      EXPECT_NE(shown.color, before) << "the gradient shifts";
    }
  }
}

// A clip that cannot play (its file gone) does not stop the game: the panel keeps its placeholder, the
// warning comes once, and taps count.
class ClipThatCannotPlayTest : public GameFixture {
 protected:
  ClipThatCannotPlayTest() {
    playClips = true;
    startWithVideo = false;
  }
};

TEST_F(ClipThatCannotPlayTest, ThePanelKeepsItsPlaceholderAndTapsStillCount) {
  VideoHandler* composer = scene->FindObjectOfType<VideoHandler>();
  ASSERT_NE(composer, nullptr);
  composer->vids[0].video = "/nowhere/clip.mp4";
  Save().CreateVideo(0, 0, 0, 0, 0, "first video", 0);
  Seconds(2);
  VideoObject& panel = Panel();
  ASSERT_NE(panel.videoPlayer, nullptr);
  ASSERT_NE(panel.placeholder, nullptr);
  EXPECT_FALSE(panel.videoPlayer->IsPrepared());
  EXPECT_TRUE(panel.placeholder->enabled);
  EXPECT_TRUE(panel.placeholder->Object().ActiveInHierarchy());
  int warnings = 0;
  for (const Log::Line& line : log.Lines())
    if (line.text.find("Video: cannot open /nowhere/clip.mp4") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1) << "one warning, not one a frame";
  Save().clickPower = 4;
  TapVideo();
  EXPECT_FLOAT_EQ(panel.v->Views, 4);
}

}  // namespace
}  // namespace plk
