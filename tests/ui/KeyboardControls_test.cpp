/*
 * Drives the real scene with scripted key, pad, wheel and pointer events and checks where they end
 * up: in the feed, the pages, an open window, a text field or a list. Play parses a script,
 * applies its events frame by frame and runs extra frames so that movement has ended before the
 * checks read the scene. Many tests call Play several times on one scene, so a step starts from
 * what the steps before it left behind. The recurring rule is that an open window takes the input
 * and the feed under it keeps still.
 */
#include "ui/KeyboardControls.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/InputScript.h"
#include "comments/CommentsHandler.h"
#include "create/VideoHandler.h"
#include "feed/HoldToTap.h"
#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/RevenueHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/DrawList.h"
#include "platform/core/InputField.h"
#include "platform/core/Modal.h"
#include "platform/core/ScrollView.h"
#include "platform/core/Text.h"
#include "services/LeaderboardWindow.h"
#include "services/ShareSheet.h"
#include "services/SocialHandler.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"
#include "ui/ProfileEditor.h"
#include "ui/SettingsHandler.h"

namespace plk {
namespace {

// Scripted key events, as `--input` delivers them, on the real scene.
class KeyboardControlsTest : public GameFixture {
 protected:
  // Set in the constructor because GoogleTest runs it before SetUp, so the base fixture's SetUp
  // already finds the value.
  KeyboardControlsTest() { startWithVideo = false; }
  void SetUp() override {
    GameFixture::SetUp();
    // Three videos give the feed a first, a middle and a last row, which the tests of its ends
    // rely on.
    for (int i = 0; i < 3; ++i) Save().CreateVideo(0, 0, 0, 0, 0, "video " + std::to_string(i), 0);
    Frames(1);
  }
  // Runs `script` (frames counted from now), then lets glides and windows settle.
  void Play(const std::string& script, long settle = 60) {
    std::string error;
    auto parsed = InputScript::Parse(script, error);
    ASSERT_TRUE(parsed) << error;
    // The last frame is included: a script whose last event is on frame 0 runs 61 steps with the
    // default settle. Events are applied before the step, so the step of the same frame already
    // sees them.
    for (long f = 0; f <= parsed->LastFrame() + settle; ++f) {
      ASSERT_TRUE(parsed->Apply(f, *scene, {}, error)) << error;
      scene->Step(kFrame);
    }
  }
  VideoSwipe& Feed() { return *scene->ComponentWithTag<VideoSwipe>(tags::kVideoSwipe); }
  PanelHandler& Panels() { return *scene->ComponentWithTag<PanelHandler>(tags::kPanelHandler); }
  // The panel resting in view.
  VideoObject* InView() {
    // A panel is in view when the column's offset cancels its own: with the column at 1920, that
    // is the panel at -1920. The comparison is exact, so during a glide no panel matches and the
    // result is null; callers let the feed settle first.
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
  // The cases run in order on one feed and each begins on the video the last one ended on: 1, 2,
  // 3, 3, 2, 1, 3. Moving a case changes what the ones after it should expect.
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
    // Rows are 1920 apart and videos count from 1, so video 3 rests at 1920 * 2 = 3840.
    EXPECT_FLOAT_EQ(Feed().Object().transform.localPosition.y, 1920.f * static_cast<float>(c.video - 1))
        << "the column rests on its row";
    ASSERT_NE(InView(), nullptr);
  }
}

TEST_F(KeyboardControlsTest, SpaceTapsTheVideoInViewOnly) {
  // Leaves the first video, so a tap that went to a fixed first row instead of the one in view
  // would fail.
  Play("0 key Down\n");
  VideoObject* shown = InView();
  ASSERT_NE(shown, nullptr);
  const float before = shown->v->Views;
  float others = 0;
  // The views of the other videos are summed before and after, so a tap that reaches any of them
  // changes the total.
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

// While any window covers the feed, Space taps nothing, Down moves nothing, and Escape closes it.
TEST_F(KeyboardControlsTest, EveryWindowHoldsTheFeedAndEscapeClosesIt) {
  struct Case {
    const char* name;
    std::function<Animator*()> open;
  };
  // Each entry opens its window by the window's own call and returns the animator that is later
  // asked whether it is open.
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
      {"comments sheet",
       [this] {
         ShowCommentsOf(*InView());
         return scene->FindObjectOfType<CommentsHandler>()->anim;
       }},
      {"settings",
       [this] {
         auto* settings = scene->FindObjectOfType<SettingsHandler>();
         settings->OpenUI();
         return settings->GetComponent<Animator>();
       }},
      {"promotion",
       [this] {
         // Hidden until it offers itself.
         GameObject* window = scene->Root().Find("Canvas/PromotionWindow");
         // Has to come before the window is told to open.
         window->SetActive(true);
         auto* promo = window->GetComponent<SocialHandler>();
         promo->OpenUI();
         return promo->anim;
       }},
      {"profile overview",
       [this] {
         auto* editor = scene->ComponentWithTag<ProfileEditor>(tags::kProfileEditor);
         editor->EditIn();
         return editor->EditProfile_a;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* window = c.open();
    // Gives the window 31 frames to open. The Space in it comes before the baseline is read below,
    // so whatever it does cannot disturb the comparison.
    Play("0 key Space\n", 30);
    VideoObject* shown = InView();
    ASSERT_NE(shown, nullptr);
    Save().clickPower = 7;
    // Read after the window has opened and the tap power is set, so later differences come from
    // the two scripts below alone.
    const float before = shown->v->Views;
    const int video = Feed().currentVideo;
    ASSERT_TRUE(window->WindowOpen());
    // A key tap, a feed move and a pad tap on consecutive frames; none may get through to the
    // feed.
    Play("0 key Space\n1 key Down\n2 key PadA\n");
    EXPECT_FLOAT_EQ(shown->v->Views, before) << "the tap waits while the window is open";
    EXPECT_EQ(Feed().currentVideo, video) << "the feed stays under the window";
    EXPECT_EQ(InView(), shown);
    Play("0 key Escape\n");
    // No window open any more (the promotion removes itself once closed, so it is not asked).
    EXPECT_EQ(scene->TopModal(), nullptr);
    // Shows that the feed was only held: once the window is gone, the same key taps the same video
    // again.
    Play("0 key Space\n");
    EXPECT_FLOAT_EQ(shown->v->Views, before + 7) << "one tap of 7";
  }
}

TEST_F(KeyboardControlsTest, NumberKeysPressTheBottomBarAndEscapeLeavesTheNewVideoPage) {
  Play("0 key 2\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::upgrades);
  // Both keys fall on the same frame while the upgrades page is showing, and the feed has to stay
  // on its first video.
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
  // Frame 0 opens the new-video page, frame 2 presses its publish button, and the click on the
  // description waits until frame 32 so that the composer has 30 frames to appear.
  Play("0 key 3\n2 click Canvas/NewVideoPage/PublishClip\n32 click Canvas/Composer/Sheet/Description\n");
  // Found while open: a closed composer hides itself.
  auto* composer = scene->FindObjectOfType<VideoHandler>();
  ASSERT_NE(composer, nullptr);
  ASSERT_TRUE(composer->anim->GetBool("isOpened"));
  ASSERT_NE(scene->FocusedInput(), nullptr);
  // Three presses of Escape peel off one layer each: the edit, the composer, then the page. After
  // each press the next layer is checked to be still there, so one press may not close two.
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
  // Read with the window open and settled, so the 40 of the salary is the whole difference that
  // Escape may make.
  const float money = Save().money;
  Play("0 key Down\n");
  EXPECT_EQ(Feed().currentVideo, 1) << "the feed does not move under an open window";
  Play("0 key Escape\n");
  EXPECT_FALSE(revenue.GetComponent<Animator>()->GetBool("isOpened"));
  EXPECT_FLOAT_EQ(Save().money, money + 40);
}

// Held on the video with "hold to tap" on, the pointer, Space and the pad's A tap about 7 times a
// second; with it off a hold is one tap, and a swipe taps nothing.
TEST_F(KeyboardControlsTest, HoldToTapTapsSteadilyWhileHeldAndOnlyWithTheOptionOn) {
  struct Case {
    const char* name;
    bool option;
    const char* script;  // holds for 60 frames (one second) unless it swipes
    float lowest, highest;
  };
  // The bounds of 6 and 8 leave one tap either way around the expected 7. A drag that ends where
  // it began is a held pointer; the last case moves 600 units up and so counts as a swipe.
  const Case cases[] = {
      {"Space held, option on", true, "0 key Space\n60 release Space\n", 6, 8},
      {"A held, option on", true, "0 key PadA\n60 release PadA\n", 6, 8},
      {"pointer held, option on", true, "0 drag 540 900 540 900 60\n", 6, 8},
      {"Space held, option off", false, "0 key Space\n60 release Space\n", 1, 1},
      {"pointer held, option off", false, "0 drag 540 900 540 900 60\n", 1, 1},
      {"a swipe, option on", true, "0 drag 540 1200 540 600 60\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written for every case, also when off, because the preference stays in the scene from one
    // case to the next.
    scene->prefs.SetInt(HoldToTap::kPreference, c.option ? 1 : 0);
    VideoObject* shown = InView();
    ASSERT_NE(shown, nullptr);
    // With a tap worth 1, the growth in views is the number of taps.
    Save().clickPower = 1;
    const float before = shown->v->Views;
    Play(c.script, 30);
    const float taps = shown->v->Views - before;
    EXPECT_GE(taps, c.lowest);
    EXPECT_LE(taps, c.highest);
    // Back to the same video for the next case.
    while (Feed().currentVideo > 1) Play("0 key Up\n");
  }
}

TEST_F(KeyboardControlsTest, HeldTappingHeatsTheRateAsQuickTappingDoes) {
  // Taken before any tapping, as the rate to beat.
  const float cold = Save().eCPM;
  scene->prefs.SetInt(HoldToTap::kPreference, 1);
  // Three seconds of held tapping: 21 taps, past the 20 of a full bar.
  Play("0 key Space\n180 release Space\n", 0);
  // The script was played with no settling frames, so the rate is read right after the release,
  // before idle time can change it.
  EXPECT_GT(Save().eCPM, cold);
}

TEST_F(KeyboardControlsTest, ThePadsStartOpensTheSettingsItsShouldersStepThePagesAndBClosesAWindow) {
  Play("0 key PadRightShoulder\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::upgrades);
  Play("0 key PadRightShoulder\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::inbox) << "past the new-video button, which is no page";
  // One press moves from the inbox to the last page. The second comes a frame later and the third
  // on frame 40, and neither may step past it or wrap around.
  Play("0 key PadRightShoulder\n1 key PadRightShoulder\n40 key PadRightShoulder\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::you) << "stays at the last page";
  Play("0 key PadLeftShoulder\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::inbox);
  auto* settings = scene->FindObjectOfType<SettingsHandler>();
  Play("0 key PadStart\n");
  EXPECT_TRUE(settings->IsOpen());
  // The page left of the inbox exists, so an unchanged page means that the window held the key
  // back.
  Play("0 key PadLeftShoulder\n");
  EXPECT_EQ(Panels().p, PanelHandler::panel::inbox) << "the open window takes the pad";
  Play("0 key Escape\n");  // B
  EXPECT_FALSE(settings->IsOpen());
}

// The settings by keyboard alone: Tab reaches every control of the window and no other, Return
// presses the focused one.
TEST_F(KeyboardControlsTest, TabWalksTheSettingsWindowAndReturnSwitchesHoldToTap) {
  auto* settings = scene->FindObjectOfType<SettingsHandler>();
  settings->OpenUI();
  Play("", 30);
  GameObject& window = settings->Object();
  std::vector<std::string> seen;
  // At most 12 tabs, so a focus order that never reaches the switch ends in a failed check instead
  // of an endless loop.
  for (int i = 0; i < 12 && std::find(seen.begin(), seen.end(), "HoldToTap") == seen.end(); ++i) {
    // With a settle of 0 and an event on frame 0 this is exactly one step per Tab.
    Play("0 key Tab\n", 0);
    ASSERT_NE(scene->FocusedControl(), nullptr);
    // Climbs from the focused control to its ancestors and stops at the window or, for a control
    // outside it, at null.
    const GameObject* o = &scene->FocusedControl()->Object();
    while (o && o != &window) o = o->Parent();
    EXPECT_EQ(o, &window) << scene->FocusedControl()->Object().Path() << " lies outside the window";
    seen.push_back(scene->FocusedControl()->Object().name);
  }
  ASSERT_EQ(seen.back(), "HoldToTap");
  // The walk ended at the switch, so finding these names also proves that they come earlier in the
  // focus order.
  for (const char* control : {"Close", "Language", "Music", "Sound"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), control), seen.end()) << control << " before it";
  EXPECT_EQ(scene->prefs.GetInt(HoldToTap::kPreference, 0), 0);
  Play("0 key Return\n", 0);
  EXPECT_EQ(scene->prefs.GetInt(HoldToTap::kPreference, 0), 1);
  // The switch's caption has to change along with the preference, in the language now stored.
  EXPECT_EQ(settings->hold_t->text, Localize(settings->on, scene->prefs));
}

// The wheel over the upgrades list scrolls it, as a drag does, and leaves the feed alone.
TEST_F(KeyboardControlsTest, TheWheelScrollsTheUpgradesList) {
  Play("0 key 2\n");
  // Picks a vertical view on the upgrades page whose content is taller than the view itself; a
  // list that fits has nowhere to scroll and would prove nothing.
  ScrollView* list = nullptr;
  for (ScrollView* v : scene->FindObjectsOfType<ScrollView>())
    if (!v->horizontal && v->Object().Path().find("UpgradesPage") != std::string::npos && v->content &&
        v->content->RectSize().y > v->Object().RectSize().y)
      list = v;
  ASSERT_NE(list, nullptr) << "the upgrades list is longer than its view";
  const RectF area = ScreenRectOf(*scene, list->Object());
  // The pointer is placed over the list first, since the wheel is meant to act on what lies under
  // it.
  scene->PointerMove(area.Center());
  const float before = list->content->transform.localPosition.y;
  Play("0 key WheelDown\n1 key WheelDown\n");
  EXPECT_GT(list->content->transform.localPosition.y, before);
  // Three notches up answer two down, so the list must also stop at its starting place instead of
  // running past it.
  Play("0 key WheelUp\n1 key WheelUp\n2 key WheelUp\n");
  EXPECT_FLOAT_EQ(list->content->transform.localPosition.y, before);
  EXPECT_EQ(Feed().currentVideo, 1);
}

}  // namespace
}  // namespace plk
