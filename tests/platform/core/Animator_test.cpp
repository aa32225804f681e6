/*
 * Steps a scene frame by frame and checks the opacity, offset and scale that animators write as
 * windows open, close and turn back and as clips play. Objects are built through Make, which
 * applies their settings before they awaken; Window adds a style, a start state and perhaps a
 * sheet. Seen then reads the visuals back and ExpectLook compares them exactly. Some tests repeat
 * the motions with reduced motion on, where a change of opacity stands in for movement.
 */
#include "platform/core/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Scene.h"

namespace plk {
namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  // Ten frames of 0.03 s make 0.3 s, so in the window tests five steps are half way and ten are
  // the end.
  static constexpr double kFrame = 0.03;  // ten frames per default window duration

  void Steps(int count) {
    for (int i = 0; i < count; ++i) scene.Step(kFrame);
  }
  // Builds an animated object as a template, so it awakens with the settings made here.
  Animator& Make(const std::string& name, const std::function<void(Animator&)>& setup) {
    // The factory has to return the object, so the animator comes out through this pointer. It is
    // dereferenced right after Instantiate, which therefore must have run the factory by then.
    Animator* made = nullptr;
    scene.Begin();
    scene.Instantiate(
        [&](GameObject& parent) -> GameObject& {
          GameObject& object = scene.CreateObject(name, &parent);
          made = &object.AddComponent<Animator>();
          setup(*made);
          return object;
        },
        nullptr, {});
    return *made;
  }

  // Members are built in declaration order, so both exist before the scene that is constructed
  // from them, and they are destroyed after it.
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
};

TEST_F(AnimatorTest, ParametersReadBackAndDefaultToOffAndZero) {
  Animator& animator = scene.CreateObject("A").AddComponent<Animator>();
  EXPECT_FALSE(animator.GetBool("isOpened"));
  EXPECT_EQ(animator.GetFloat("speed"), 0);
  animator.SetBool("isOpened", true);
  animator.SetFloat("speed", 2.5f);
  EXPECT_TRUE(animator.GetBool("isOpened"));
  EXPECT_EQ(animator.GetFloat("speed"), 2.5f);
  EXPECT_FALSE(animator.GetBool("speed")) << "a float is not a bool of the same name";

  // The bool is switched off first, so that only the float of the same name decides below. 0.75
  // counts as open and 0.5 does not, so exactly half is still closed.
  animator.SetBool("isOpened", false);
  EXPECT_FALSE(animator.WindowOpen());
  animator.SetFloat("isOpened", 0.75f);
  EXPECT_TRUE(animator.WindowOpen());
  animator.SetFloat("isOpened", 0.5f);
  EXPECT_FALSE(animator.WindowOpen());
}

// What the player sees of a window: its own opacity, the moving part's offset and scale.
struct Look {
  float alpha;
  float offsetY;
  float scale;
};

// One window style, with or without a separate sheet, and its look when fully closed. The open
// look needs no field, as it is {1, 0, 1} for each style.
struct WindowCase {
  const char* name;
  Animator::WindowStyle style;
  bool withSheet;
  Look closed;
};

// World y points up, so an offset of -1920 puts a sliding window below its place. Each style ends
// at opacity 0, whatever else it moves.
const WindowCase kWindows[] = {
    {"slide up", Animator::WindowStyle::SlideUp, false, {0, -1920, 1}},
    {"slide up a sheet", Animator::WindowStyle::SlideUp, true, {0, -1920, 1}},
    {"scale in", Animator::WindowStyle::ScaleIn, false, {0, 0, 0.9f}},
    {"scale in a sheet", Animator::WindowStyle::ScaleIn, true, {0, 0, 0.9f}},
    {"fade", Animator::WindowStyle::Fade, false, {0, 0, 1}},
};

class AnimatorWindow : public AnimatorTest {
 protected:
  Animator& Window(const WindowCase& c, bool open) {
    return Make(c.name, [&](Animator& animator) {
      animator.windowStyle = c.style;
      if (c.withSheet) animator.sheet = &animator.Object().CreateChild("Sheet");
      // Set before the object awakens, so it is the starting state and plays no transition. Tests
      // that want motion change it afterwards.
      animator.SetBool("isOpened", open);
    });
  }
  // With a sheet the work is split: the animator's own object carries the opacity while the sheet
  // carries offset and scale. Without one, a single visual carries all three.
  static Look Seen(const Animator& animator) {
    const Visual& own = animator.Object().visual;
    const Visual& moving = animator.sheet ? animator.sheet->visual : own;
    return {own.alpha, moving.animOffset.y, moving.animScale};
  }
  // The comparison is exact, without a tolerance, so a transition that stops a rounding error
  // short of its end fails.
  static void ExpectLook(const Look& actual, const Look& expected) {
    EXPECT_EQ(actual.alpha, expected.alpha);
    EXPECT_EQ(actual.offsetY, expected.offsetY);
    EXPECT_EQ(actual.scale, expected.scale);
  }
};

TEST_F(AnimatorWindow, OpeningAndClosingMoveOverTheDurationAndEndExactly) {
  constexpr Look kOpen{1, 0, 1};
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    Animator& animator = Window(c, false);
    ExpectLook(Seen(animator), c.closed);

    animator.SetBool("isOpened", true);
    Steps(5);
    Look half = Seen(animator);
    EXPECT_GT(animator.Openness(), 0.5f) << "eases out: more than half way at half time";
    EXPECT_LT(animator.Openness(), 1);
    if (c.style == Animator::WindowStyle::SlideUp) {
      EXPECT_LT(half.offsetY, 0);
      // Half of the way is -960. Easing out has covered more than that by half time, so the offset
      // lies between -960 and 0.
      EXPECT_GT(half.offsetY, -1920 / 2.f);
    }
    if (c.style == Animator::WindowStyle::ScaleIn) {
      // The scale runs from 0.9 to 1, so 0.95 is its middle and the eased value must be past it.
      EXPECT_GT(half.scale, 0.95f);
    }
    // Only the slide without a sheet is left out: its opacity is checked at both ends but not
    // against the openness on the way.
    if (c.style != Animator::WindowStyle::SlideUp || c.withSheet) {
      EXPECT_EQ(half.alpha, animator.Openness());
    }
    Steps(5);
    ExpectLook(Seen(animator), kOpen);
    EXPECT_EQ(animator.Openness(), 1);

    animator.SetBool("isOpened", false);
    Steps(5);
    EXPECT_GT(animator.Openness(), 0);
    // Closing eases out as well, so less than half of the openness is left at half time.
    EXPECT_LT(animator.Openness(), 0.5f);
    Steps(5);
    ExpectLook(Seen(animator), c.closed);
    EXPECT_EQ(animator.Openness(), 0);
    scene.DestroyImmediate(animator.Object());
  }
}

TEST_F(AnimatorWindow, AWindowOpenAtAwakeShowsAtOnce) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    Animator& animator = Window(c, true);
    // No step runs between building and this check, so the open look must already be there after
    // awakening.
    ExpectLook(Seen(animator), {1, 0, 1});
    scene.DestroyImmediate(animator.Object());
  }
}

TEST_F(AnimatorWindow, TurningBackHalfWayDoesNotJump) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    Animator& animator = Window(c, false);
    animator.SetBool("isOpened", true);
    Steps(4);
    float before = animator.Openness();
    animator.SetBool("isOpened", false);
    Steps(1);
    float after = animator.Openness();
    EXPECT_LT(after, before) << "closing from where it was";
    // Easing out has opened the window by more than 0.4 after four of ten frames, so a snap to 0
    // would fall below this bound, while the quick first frame of a normal close fits.
    EXPECT_GT(after, before - 0.3f) << "no larger than one frame of motion";
    // Ten frames are a full duration, enough to close from any point.
    Steps(10);
    EXPECT_EQ(animator.Openness(), 0);
    scene.DestroyImmediate(animator.Object());
  }
}

TEST_F(AnimatorTest, PlayRecordsTheStateAndHowOftenItPlayed) {
  Animator& animator = scene.CreateObject("Icon").AddComponent<Animator>();
  animator.Play("Like");
  // Playing the state that is already current counts again, so "Like" reaches 2.
  animator.Play("Like");
  animator.Play("Share");
  EXPECT_EQ(animator.CurrentState(), "Share");
  EXPECT_EQ(animator.PlayCount("Like"), 2);
  EXPECT_EQ(animator.PlayCount("Share"), 1);
  EXPECT_EQ(animator.PlayCount("Idle"), 0);
  Steps(3);
  EXPECT_EQ(animator.Object().visual.animScale, 1) << "a state without a clip only records";
}

TEST_F(AnimatorTest, APopGrowsThenReturnsExactlyToScaleOne) {
  // The pop runs on a plain object and on an open window, because a window style writes to the
  // same visual and must not disturb the pop or its return to 1.
  for (auto style : {Animator::WindowStyle::None, Animator::WindowStyle::Fade}) {
    SCOPED_TRACE(static_cast<int>(style));
    Animator& animator = Make("Icon", [&](Animator& a) {
      a.windowStyle = style;
      a.SetBool("isOpened", true);
      a.AddClip("Pop", Animator::Clip::Pop, 0.3f);
    });
    GameObject& icon = animator.Object();
    scene.Step(kFrame);
    icon.visual.pressScale = 0.94f;

    animator.Play("Pop");
    scene.Step(kFrame);
    float first = icon.visual.animScale;
    // The pop is largest at its start: the first frame is already above 1.1, within popScale, and
    // the next is smaller.
    EXPECT_GT(first, 1.1f);
    EXPECT_LE(first, animator.popScale);
    scene.Step(kFrame);
    EXPECT_LT(icon.visual.animScale, first);
    EXPECT_GT(icon.visual.animScale, 1);
    // Together with the two frames before, this makes 11 x 0.03 = 0.33 s, just past the clip's 0.3
    // s.
    Steps(9);
    EXPECT_EQ(icon.visual.animScale, 1);
    EXPECT_EQ(icon.visual.alpha, 1);
    EXPECT_EQ(icon.visual.pressScale, 0.94f) << "the pop leaves the press feedback alone";
    scene.DestroyImmediate(icon);
  }
}

TEST_F(AnimatorTest, APopCutShortByHidingIsNotLeftEnlarged) {
  Animator& animator = Make("Icon", [](Animator& a) { a.AddClip("Pop", Animator::Clip::Pop, 0.3f); });
  GameObject& icon = animator.Object();
  scene.Step(kFrame);
  animator.Play("Pop");
  Steps(2);
  EXPECT_GT(icon.visual.animScale, 1);
  icon.SetActive(false);
  Steps(2);
  icon.SetActive(true);
  // Twelve frames are 0.36 s, longer than the whole clip, so the scale must be back at 1 whether
  // the pop ended on hiding or ran on afterwards.
  Steps(12);
  EXPECT_EQ(icon.visual.animScale, 1);
}

// With reduced motion a window neither slides nor scales: it fades, in half its time, and ends exactly
// as it would have.
TEST_F(AnimatorWindow, WithReducedMotionWindowsOnlyFadeAndInHalfTheTime) {
  scene.reducedMotion = true;
  constexpr Look kOpen{1, 0, 1};
  // Unlike the closed looks in the table, this has neither offset nor smaller scale, and it holds
  // for all styles alike.
  constexpr Look kClosed{0, 0, 1};
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    Animator& animator = Window(c, false);
    animator.SetBool("isOpened", true);
    // Half of 0.3 s is five frames, so two are part of the way and the three below reach the end.
    Steps(2);
    Look part = Seen(animator);
    EXPECT_GT(animator.Openness(), 0);
    EXPECT_LT(animator.Openness(), 1);
    EXPECT_EQ(part.offsetY, 0) << "no slide";
    EXPECT_EQ(part.scale, 1) << "no scaling";
    EXPECT_EQ(part.alpha, animator.Openness()) << "a fade";
    Steps(3);
    ExpectLook(Seen(animator), kOpen);
    animator.SetBool("isOpened", false);
    Steps(5);
    ExpectLook(Seen(animator), kClosed);
    scene.DestroyImmediate(animator.Object());
  }
}

TEST_F(AnimatorTest, WithReducedMotionAPopOrShakeDipsInPlace) {
  scene.reducedMotion = true;
  // Normally one clip would change the scale and the other the position, so both values are
  // checked for each clip, and the opacity has to show the response instead.
  for (auto clip : {Animator::Clip::Pop, Animator::Clip::Shake}) {
    SCOPED_TRACE(static_cast<int>(clip));
    Animator& animator = Make("Icon", [&](Animator& a) { a.AddClip("It", clip, 0.3f); });
    GameObject& icon = animator.Object();
    scene.Step(kFrame);
    animator.Play("It");
    scene.Step(kFrame);
    EXPECT_EQ(icon.visual.animScale, 1);
    EXPECT_EQ(icon.visual.animOffset.x, 0);
    EXPECT_LT(icon.visual.alpha, 1) << "still answers the tap";
    // With the frame above this is 13 x 0.03 = 0.39 s, past the clip's end.
    Steps(12);
    EXPECT_EQ(icon.visual.alpha, 1);
    scene.DestroyImmediate(icon);
  }
}

}  // namespace
}  // namespace plk
