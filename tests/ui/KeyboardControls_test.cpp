#include "ui/KeyboardControls.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/InputScript.h"
#include "create/VideoHandler.h"
#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/RevenueHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/Canvas.h"
#include "platform/core/InputField.h"
#include "services/LeaderboardWindow.h"
#include "services/ShareSheet.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"

namespace plk {
namespace {

// Scripted key events, as `--input` delivers them, on the real scene.
class KeyboardControlsTest : public GameFixture {
 protected:
  KeyboardControlsTest() { startWithVideo = false; }
  void SetUp() override {
    GameFixture::SetUp();
    for (int i = 0; i < 3; ++i) Save().CreateVideo(0, 0, 0, 0, 0, "video " + std::to_string(i), 0);
    Frames(1);
  }
  // Runs `script` (frames counted from now), then lets glides and windows settle.
  void Play(const std::string& script, long settle = 60) {
    std::string error;
    auto parsed = InputScript::Parse(script, error);
    ASSERT_TRUE(parsed) << error;
    for (long f = 0; f <= parsed->LastFrame() + settle; ++f) {
      ASSERT_TRUE(parsed->Apply(f, *scene, {}, error)) << error;
      scene->Step(kFrame);
    }
  }
  VideoSwipe& Feed() { return *scene->ComponentWithTag<VideoSwipe>(tags::kVideoSwipe); }
  PanelHandler& Panels() { return *scene->ComponentWithTag<PanelHandler>(tags::kPanelHandler); }
  // The panel resting in view.
  VideoObject* InView() {
    for (VideoObject* video : scene->FindObjectsOfType<VideoObject>())
      if (video->Object().transform.localPosition.y + Feed().Object().transform.localPosition.y == 0.f)
        return video;
    return nullptr;
  }
};

TEST_F(KeyboardControlsTest, ArrowsPagesAndTheWheelMoveTheFeedOneVideoWithinItsEnds) {
  struct Case {
    const char* name;
    const char* script;
    int video;
  };
  const Case cases[] = {
      {"up on the first video stays", "0 key Up\n", 1},
      {"down", "0 key Down\n", 2},
      {"page down", "0 key PageDown\n", 3},
      {"down on the last video stays", "0 key Down\n", 3},
      {"page up", "0 key PageUp\n", 2},
      {"a flick of wheel notches is one swipe", "0 key WheelUp\n1 key WheelUp\n2 key WheelUp\n", 1},
      {"the wheel again once the glide is over", "0 key WheelDown\n40 key WheelDown\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(c.script);
    EXPECT_EQ(Feed().currentVideo, c.video);
    EXPECT_FLOAT_EQ(Feed().Object().transform.localPosition.y, 1920.f * static_cast<float>(c.video - 1))
        << "the column rests on its row";
    ASSERT_NE(InView(), nullptr);
  }
}

TEST_F(KeyboardControlsTest, SpaceTapsTheVideoInViewOnly) {
  Play("0 key Down\n");
  VideoObject* shown = InView();
  ASSERT_NE(shown, nullptr);
  const float before = shown->v->Views;
  float others = 0;
  for (VideoObject* video : scene->FindObjectsOfType<VideoObject>())
    if (video != shown) others += video->v->Views;
  Save().clickPower = 7;
  Play("0 key Space\n1 key Space\n");
  EXPECT_FLOAT_EQ(shown->v->Views, before + 14) << "two taps of 7";
  float othersAfter = 0;
  for (VideoObject* video : scene->FindObjectsOfType<VideoObject>())
    if (video != shown) othersAfter += video->v->Views;
  EXPECT_FLOAT_EQ(othersAfter, others);
}

// While the share sheet or the leaderboard covers the feed, Space taps nothing and Escape closes it.
TEST_F(KeyboardControlsTest, TheShareSheetAndTheLeaderboardHoldTheFeedAndEscapeClosesThem) {
  struct Case {
    const char* name;
    std::function<Animator*()> open;
  };
  const Case cases[] = {
      {"share sheet",
       [this] {
         auto* sheet = scene->FindObjectOfType<ShareSheet>();
         sheet->Share({"Plinkora", "hi", "hi", "/tmp/x.png"}, nullptr);
         return sheet->anim;
       }},
      {"leaderboard",
       [this] {
         auto* board = scene->FindObjectOfType<LeaderboardWindow>();
         board->Show("followers", {});
         return board->anim;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* window = c.open();
    Play("0 key Space\n", 30);
    VideoObject* shown = InView();
    ASSERT_NE(shown, nullptr);
    Save().clickPower = 7;
    const float before = shown->v->Views;
    Play("0 key Space\n");
    EXPECT_FLOAT_EQ(shown->v->Views, before) << "the tap waits while the window is open";
    Play("0 key Escape\n");
    EXPECT_FALSE(window->GetBool("isOpened"));
    Play("0 key Space\n");
    EXPECT_FLOAT_EQ(shown->v->Views, before + 7) << "one tap of 7";
  }
}

TEST_F(KeyboardControlsTest, NumberKeysPressTheBottomBarAndEscapeLeavesTheNewVideoPage) {
  Play("0 key 2\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::upgrades);
  Play("0 key Down\n0 key Space\n");
  EXPECT_EQ(Feed().currentVideo, 1) << "the feed is not in view on another page";
  Play("0 key 4\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::inbox);
  Play("0 key 3\n");
  EXPECT_TRUE(Panels().CameraCanvas->enabled);
  EXPECT_EQ(Panels().p, PanelHandler::panel::inbox) << "the new-video page opens over the current page";
  Play("0 key Escape\n");
  EXPECT_FALSE(Panels().CameraCanvas->enabled);
  EXPECT_EQ(Panels().p, PanelHandler::panel::inbox);
  Play("0 key 5\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::you);
  Play("0 key 1\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::home);
}

TEST_F(KeyboardControlsTest, EscapeEndsAnEditThenClosesTheComposerThenThePage) {
  Play("0 key 3\n2 click Canvas/NewVideoPage/PublishClip\n32 click Canvas/Composer/Sheet/Description\n");
  // Found while open: a closed composer hides itself.
  auto* composer = scene->FindObjectOfType<VideoHandler>();
  ASSERT_NE(composer, nullptr);
  ASSERT_TRUE(composer->anim->GetBool("isOpened"));
  ASSERT_NE(scene->FocusedInput(), nullptr);
  Play("0 key Escape\n");
  EXPECT_EQ(scene->FocusedInput(), nullptr) << "the first Escape ends the edit";
  EXPECT_TRUE(composer->anim->GetBool("isOpened"));
  Play("0 key Escape\n");
  EXPECT_FALSE(composer->anim->GetBool("isOpened"));
  EXPECT_TRUE(Panels().CameraCanvas->enabled) << "the page under the window stays";
  Play("0 key Escape\n");
  EXPECT_FALSE(Panels().CameraCanvas->enabled);
}

TEST_F(KeyboardControlsTest, EscapeOnARewardWindowPaysThePlainAmountAndTheFeedWaitsForIt) {
  RevenueHandler& revenue = Revenue();
  revenue.salary = 40;
  revenue.OpenUI();
  Frames(30);
  const float money = Save().money;
  Play("0 key Down\n");
  EXPECT_EQ(Feed().currentVideo, 1) << "the feed does not move under an open window";
  Play("0 key Escape\n");
  EXPECT_FALSE(revenue.GetComponent<Animator>()->GetBool("isOpened"));
  EXPECT_FLOAT_EQ(Save().money, money + 40);
}

}  // namespace
}  // namespace plk
