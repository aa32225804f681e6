#include "feed/VideoSwipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "feed/ClipPlaceholder.h"
#include "feed/PanelView.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/core/DrawList.h"
#include "platform/core/Text.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class VideoSwipeTest : public GameFixture {
 protected:
  VideoSwipeTest() { startWithVideo = false; }
  // Publishes `count` videos straight through SaveScript, as the composer does.
  void Publish(int count) {
    for (int i = 0; i < count; ++i) Save().CreateVideo(0, 0, 0, 0, 0, "video " + std::to_string(i), 0);
  }
  VideoSwipe& Feed() { return *scene->FindWithTag("VideoSwipe")->GetComponent<VideoSwipe>(); }
  float ColumnY() { return Feed().Object().transform.localPosition.y; }
  // A drag on the column by `dy` screen pixels (positive: the finger moves down), over a few frames.
  void Swipe(float dy) {
    scene->PointerDown({540, 1000});
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
      scene->PointerMove({540, 1000 + dy * step / 4});
      Frames(1);
    }
    scene->PointerUp({540, 1000 + dy});
    Frames(1);
  }
  std::vector<bool> PlayersOn() {
    std::vector<bool> on;
    // A panel far from the view has no view, so no player.
    for (GameObject* panel : scene->FindGameObjectsWithTag("VideoPrefab")) {
      VideoPlayer* player = panel->GetComponent<VideoObject>()->videoPlayer;
      on.push_back(player && player->enabled);
    }
    return on;
  }
};

TEST_F(VideoSwipeTest, ANewPlayerHasNoPanel) {
  EXPECT_TRUE(scene->FindObjectsOfType<VideoObject>().empty());
  EXPECT_EQ(Feed().totalVideos, 0);
}

TEST_F(VideoSwipeTest, NewestVideoOnTopAndEveryPanelKeepsItsVideo) {
  Publish(1);
  VideoObject* first = scene->FindObjectOfType<VideoObject>();
  first->likePower = 7;  // per-panel state
  Publish(2);
  auto panels = scene->FindObjectsOfType<VideoObject>();
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_EQ(panels[0], first);
  EXPECT_EQ(first->VideoNum, 0) << "the oldest panel still shows the oldest video";
  EXPECT_FLOAT_EQ(first->likePower, 7);
  EXPECT_EQ(first->Object().transform.localPosition.y, -2 * 1920.f);
  EXPECT_EQ(panels[2]->VideoNum, 2);
  EXPECT_EQ(panels[2]->Object().transform.localPosition.y, 0) << "the newest is in view";
  EXPECT_EQ(panels[2]->v->Description, "video 1");
}

TEST_F(VideoSwipeTest, APanelSwipedIntoSightShowsItsVideoAsItIsNow) {
  // Panels out of sight rest, but their videos go on growing; one that comes into sight must show its
  // counters as they are, not as they were when it left.
  Publish(5);
  Save().clickPowerPerSec = 250;
  Frames(200);
  Save().clickPowerPerSec = 0;
  Swipe(-600);
  Frames(40);
  Swipe(-600);
  Frames(40);
  ASSERT_EQ(Feed().currentVideo, 3);
  // And it keeps them up to date while it stays in sight.
  Save().clickPowerPerSec = 100;
  Frames(70);
  Save().clickPowerPerSec = 0;
  Frames(2);
  int seen = 0;
  for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>()) {
    float y = ColumnY() + panel->Object().transform.localPosition.y;
    if (std::abs(y) > 1920) continue;
    SCOPED_TRACE(panel->VideoNum);
    ++seen;
    ASSERT_NE(panel->v, nullptr);
    EXPECT_GT(panel->v->Views, 500);
    ASSERT_LT(panel->v->Views, 9999.5f) << "a count that shows whole";
    EXPECT_EQ(panel->Views->text, std::to_string(std::lround(panel->v->Views)));
    ASSERT_NE(panel->placeholder, nullptr);
    EXPECT_TRUE(panel->placeholder->enabled) << "the gradient moves where it can be seen";
  }
  EXPECT_EQ(seen, 3) << "the panel in view and its two neighbours";
}

// Every panel adds its per-second views from the frame it starts, once a second at its own moment:
// panels published together tick together, a later one keeps its own phase, and a panel that went
// stops (its video keeps what it had).
TEST_F(VideoSwipeTest, EveryPanelTicksOnceASecondFromItsOwnStartUntilItGoes) {
  Save().clickPowerPerSec = 1;
  Publish(3);
  Frames(1);
  Seconds(0.5);
  Publish(1);
  Frames(1);
  auto views = [&] {
    std::vector<float> v;
    for (Video* video : Save().videos) v.push_back(video->Views);
    return v;
  };
  EXPECT_EQ(views(), (std::vector<float>{1, 1, 1, 1}));
  VideoObject* middle = nullptr;
  for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>())
    if (panel->v == Save().videos[1]) middle = panel;
  ASSERT_NE(middle, nullptr);
  scene->Destroy(middle->Object());
  Seconds(0.5);  // past the first three's second tick, before the fourth's
  EXPECT_EQ(views(), (std::vector<float>{2, 1, 2, 1}));
  Seconds(0.6);
  EXPECT_EQ(views(), (std::vector<float>{2, 1, 2, 2}));
  Seconds(0.5);
  EXPECT_EQ(views(), (std::vector<float>{3, 1, 3, 2}));
}

TEST_F(VideoSwipeTest, ThresholdDecidesBetweenGlidingBackAndChangingPanel) {
  Publish(3);
  Frames(1);
  struct Case {
    const char* name;
    float dy;
    int want;
    float restY;
  };
  const Case cases[] = {
      {"19% up glides back", -0.19f * 1920, 1, 0},
      {"20% up goes to the older video", -0.2f * 1920, 2, 1920},
      {"20% down goes back to the newer", 0.2f * 1920, 1, 0},
      {"down on the first panel stays", 0.9f * 1920, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Swipe(c.dy);
    Seconds(0.6);
    EXPECT_EQ(Feed().currentVideo, c.want);
    EXPECT_EQ(ColumnY(), c.restY);
    EXPECT_EQ(Feed().panelLocation.y, c.restY);
  }
}

TEST_F(VideoSwipeTest, LastPanelCannotGoFurther) {
  Publish(2);
  Swipe(-1000);
  Seconds(0.6);
  EXPECT_EQ(Feed().currentVideo, 2);
  Swipe(-1000);
  Seconds(0.6);
  EXPECT_EQ(Feed().currentVideo, 2);
  EXPECT_EQ(ColumnY(), 1920);
}

TEST_F(VideoSwipeTest, ThreeVideosKeepAllThreePlayersOnAfterOneSwipe) {
  Publish(3);
  // Oldest first: rows 2, 1 and 0 with the column at rest; row 2 stands at -3840.
  EXPECT_EQ(PlayersOn(), (std::vector<bool>{false, true, true})) << "the new video plays at once";
  Swipe(-800);
  EXPECT_EQ(Feed().currentVideo, 2);
  EXPECT_EQ(PlayersOn(), (std::vector<bool>{true, true, true}));
}

// Rows stand a screen height apart on every screen, and so do the neighbours whose players run: on a
// tall screen and on a short one as on the 1920-high one.
TEST_F(VideoSwipeTest, ThePanelInViewAndItsNeighboursPlayOnEveryScreenHeight) {
  for (int height : {1920, 2340, 1600}) {
    SCOPED_TRACE(height);
    settings.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
    Reload();
    Publish(3);
    Frames(1);  // the invitation of an empty channel goes
    // Oldest first: rows 2, 1 and 0 with the column at rest.
    EXPECT_EQ(PlayersOn(), (std::vector<bool>{false, true, true})) << "the newest and its neighbour";
    Swipe(-800);
    Seconds(0.6);
    ASSERT_EQ(Feed().currentVideo, 2);
    ASSERT_EQ(ColumnY(), static_cast<float>(height));
    EXPECT_EQ(PlayersOn(), (std::vector<bool>{true, true, true})) << "the middle one and both neighbours";
    Swipe(-800);
    Seconds(0.6);
    EXPECT_EQ(PlayersOn(), (std::vector<bool>{true, true, false})) << "the oldest and its neighbour";
  }
}

// A swipe visits only the panels around its target; every panel of a long feed must still end as a
// pass over all of them would leave it, also after a panel went (which no row list can know of).
TEST_F(VideoSwipeTest, AcrossALongFeedOnlyThePanelsInReachPlayAndHoldViews) {
  for (bool removeOne : {false, true}) {
    SCOPED_TRACE(removeOne ? "a panel removed" : "as placed");
    Reload();
    Publish(12);
    if (removeOne) {
      scene->DestroyImmediate(scene->FindObjectsOfType<VideoObject>()[4]->Object());
      Frames(1);
    }
    auto check = [&](int step) {
      SCOPED_TRACE(step);
      const float column = ColumnY();
      for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>()) {
        const float at = column + panel->Object().transform.localPosition.y;
        const bool inView = at == 0 || std::abs(at) == 1920;
        EXPECT_EQ(panel->playerOn, inView) << "video " << panel->VideoNum;
        EXPECT_EQ(panel->view != nullptr, std::abs(at) <= 1920 || inView) << "video " << panel->VideoNum;
        if (panel->view) {
          EXPECT_EQ(panel->view->shown, panel);
        }
      }
    };
    check(0);
    int step = 0;
    for (float dy : {-800.f, -800.f, -800.f, -800.f, -800.f, 800.f, 800.f, -800.f}) {
      Swipe(dy);
      Seconds(0.6);
      check(++step);
    }
    EXPECT_EQ(Feed().currentVideo, 5);
  }
}

TEST_F(VideoSwipeTest, GlideEndsExactlyOnItsTarget) {
  Publish(2);
  Swipe(-600);
  int frames = 0;
  while (ColumnY() != 1920 && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(ColumnY(), 1920);
  EXPECT_GE(frames, 25);
  EXPECT_LE(frames, 31);
  Frames(5);
  EXPECT_EQ(ColumnY(), 1920) << "it stays";
}

TEST_F(VideoSwipeTest, WithReducedMotionTheColumnJumpsAndTheVideoFadesIn) {
  Publish(2);
  scene->reducedMotion = true;
  Swipe(-600);
  EXPECT_EQ(ColumnY(), 1920) << "at its row in the frame the finger lifted";
  const Visual& column = Feed().Object().visual;
  EXPECT_LT(column.alpha, 1);
  Seconds(VideoSwipe::kStillFadeSeconds + 0.05);
  EXPECT_EQ(column.alpha, 1);
  EXPECT_EQ(ColumnY(), 1920);
}

TEST_F(VideoSwipeTest, ALongFrameJumpsToTheTargetInOneStep) {
  Publish(2);
  scene->PointerDown({540, 1000});
  Frames(1);
  scene->PointerMove({540, 400});
  Frames(1);
  scene->PointerUp({540, 400});
  Frames(1, 0.75);
  EXPECT_EQ(ColumnY(), 1920);
}

TEST_F(VideoSwipeTest, PublishingWhileTheFirstPanelIsInViewShowsTheNewVideo) {
  Publish(2);
  Publish(1);
  auto panels = scene->FindObjectsOfType<VideoObject>();
  EXPECT_EQ(panels.back()->Object().transform.localPosition.y, 0);
  EXPECT_EQ(panels.back()->VideoNum, 2);
  EXPECT_EQ(Feed().totalVideos, 0) << "counted at loading; catches up at the next end of a drag";
  Swipe(-100);  // a short swipe: glides back, but counts again
  EXPECT_EQ(Feed().totalVideos, 3);
}

// A save whose video file this version cannot read turns saving off; the channel still grows in memory,
// and a swipe reaches every video it holds: the feed counts its list, not the count of the last save.
class VideoSwipeWithSavingOffTest : public VideoSwipeTest {
 protected:
  VideoSwipeWithSavingOffTest() { saveFiles = true; }
};

TEST_F(VideoSwipeWithSavingOffTest, ASwipeReachesTheVideosPublishedSince) {
  scene.reset();
  prefs.SetFile(SaveScript::kVideoFile, "not a list of videos");
  scene = MakeGameScene(settings, log, prefs);
  Frames(1);
  ASSERT_FALSE(Save().Loaded()) << "saving is off";
  Publish(3);
  Frames(1);
  for (int want : {2, 3, 3}) {
    Swipe(-800);
    Seconds(0.6);
    EXPECT_EQ(Feed().currentVideo, want);
  }
}

// Past the newest or the oldest video the column still follows the finger one to one; what it uncovers is
// the feed's end backdrop, edge to edge with the video, and the release glides back to the end video.
TEST_F(VideoSwipeTest, DraggingPastEitherEndShowsTheBackdropAndGlidesBack) {
  Publish(3);
  Frames(1);
  struct Case {
    const char* name;
    int startVideo;
    float dy;
    GameObject* end;
  };
  const Case cases[] = {
      {"down past the newest", 1, 0.45f * 1920, Feed().topEnd},
      {"up past the oldest", 3, -0.45f * 1920, Feed().bottomEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.end, nullptr);
    while (Feed().currentVideo < c.startVideo) {
      Swipe(-800);
      Seconds(0.6);
    }
    const float rest = ColumnY();
    scene->PointerDown({540, 1000});
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
      scene->PointerMove({540, 1000 + c.dy * step / 4});
      Frames(1);
    }
    EXPECT_EQ(ColumnY(), rest - c.dy) << "no resistance: the finger leads";
    EXPECT_TRUE(c.end->ActiveInHierarchy());
    RectF drawn = ScreenRectOf(*scene, *c.end);
    EXPECT_EQ(drawn.h, 1920);
    // The backdrop fills exactly the band the drag uncovered: above the video, or below it.
    if (c.dy > 0)
      EXPECT_FLOAT_EQ(drawn.y + drawn.h, c.dy);
    else
      EXPECT_FLOAT_EQ(drawn.y, 1920 + c.dy);
    scene->PointerUp({540, 1000 + c.dy});
    Seconds(0.6);
    EXPECT_EQ(Feed().currentVideo, c.startVideo);
    EXPECT_EQ(ColumnY(), rest) << "back on the end video";
  }
}

TEST_F(VideoSwipeTest, TheOldestEndFollowsEveryNewPanelAndAnEmptyFeedHasNoEnds) {
  EXPECT_FALSE(Feed().topEnd->ActiveSelf());
  EXPECT_FALSE(Feed().bottomEnd->ActiveSelf());
  Publish(2);
  EXPECT_TRUE(Feed().bottomEnd->ActiveSelf());
  EXPECT_EQ(Feed().bottomEnd->transform.localPosition.y, -2 * 1920.f);
  Publish(1);
  EXPECT_EQ(Feed().bottomEnd->transform.localPosition.y, -3 * 1920.f);
  EXPECT_EQ(Feed().topEnd->transform.localPosition.y, 1920.f);
}

}  // namespace
}  // namespace plk
