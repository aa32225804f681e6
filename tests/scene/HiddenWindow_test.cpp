// A minimised window: the economy goes on, a step a second, while clips hold.
#include <gtest/gtest.h>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/core/Scene.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class HiddenWindowTest : public GameFixture {
 protected:
  // Ten seconds of a channel earning per second, the last `hiddenSeconds` of them hidden and stepped
  // once a second as the window loop does then. Returns the views the channel made.
  double Earn(double hiddenSeconds) {
    Save().clickPowerPerSec = 990;
    double before = Save().videos.back()->Views;
    Seconds(10 - hiddenSeconds);
    scene->hidden = true;
    Frames(static_cast<int>(hiddenSeconds), 1.0);
    scene->hidden = false;
    return Save().videos.back()->Views - before;
  }
};

// Hidden for eight seconds of ten, the channel makes what it makes in view.
TEST_F(HiddenWindowTest, NothingEarnedInViewIsLostWhileHidden) {
  double hidden = Earn(8);
  TearDown();
  SetUp();
  double visible = Earn(0);
  EXPECT_GT(visible, 9000);
  EXPECT_DOUBLE_EQ(hidden, visible);
}

// The auto-save comes due while hidden as it would in view.
TEST_F(HiddenWindowTest, TimersAndTheAutoSaveGoOnWhileHidden) {
  scene->hidden = true;
  int saves = log.Count("Save");
  Frames(12, 1.0);
  EXPECT_GT(log.Count("Save"), saves) << "the auto-save comes due";
}

class HiddenClipTest : public GameFixture {
 protected:
  HiddenClipTest() { playClips = true; }
};

// Unseen, a clip neither advances nor decodes; seen again, it goes on from the same picture.
TEST_F(HiddenClipTest, AClipHoldsWhileHiddenAndGoesOnAfter) {
  Seconds(1);
  VideoPlayer* player = Panel().videoPlayer;
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->IsPlaying());
  std::int64_t shown = player->FrameIndex();
  scene->hidden = true;
  Frames(10, 1.0);
  EXPECT_EQ(player->FrameIndex(), shown);
  scene->hidden = false;
  Seconds(0.5);
  EXPECT_GT(player->FrameIndex(), shown);
}

}  // namespace
}  // namespace plk
