#include "feed/PanelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// The feed lends a few views to the panels near the view and moves them as the player swipes: whatever
// panel a view lands on, it must show and act on that panel's video alone.
class PanelViewTest : public GameFixture {
 protected:
  PanelViewTest() { startWithVideo = false; }
  void Publish(int count) {
    for (int i = 0; i < count; ++i) Save().CreateVideo(0, 0, 0, 0, 0, "video " + std::to_string(i), 0);
  }
  VideoSwipe& Feed() { return *scene->FindWithTag("VideoSwipe")->GetComponent<VideoSwipe>(); }
  // A whole swipe by one video (up: to the older one) and the glide after it.
  void Swipe(int direction) {
    const float dy = direction > 0 ? -700.f : 700.f;
    scene->PointerDown({540, 1000});
    Frames(1);
    scene->PointerMove({540, 1000 + dy});
    Frames(1);
    scene->PointerUp({540, 1000 + dy});
    Seconds(0.6);
  }
  VideoObject* InView() {
    const float column = Feed().Object().transform.localPosition.y;
    for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>())
      if (panel->Object().transform.localPosition.y + column == 0.f) return panel;
    return nullptr;
  }
  std::vector<PanelView*> Views() { return scene->FindObjectsOfType<PanelView>(); }
};

TEST_F(PanelViewTest, EveryPanelNearTheViewShowsItsOwnVideoAndOnlyThoseHaveViews) {
  Publish(12);
  // Videos that differ in every shown field, so a label left from another video shows. Counts under
  // 10,000 show whole, larger ones in thousands with one decimal.
  struct Shown {
    std::string likes, comments, shares, views;
  };
  std::map<const Video*, Shown> want;
  for (int i = 0; i < 12; ++i) {
    Video& v = *Save().videos[static_cast<std::size_t>(i)];
    v.Likes = 10.f * i + 1;
    v.Comments = 100.f * i + 2;
    v.Shares = 1000.f * i + 3;
    v.Views = 10000.f * i + 4;
    v.IsFollowed = i % 2 == 0;
    want[&v] = {std::to_string(10 * i + 1), std::to_string(100 * i + 2),
                i < 10 ? std::to_string(1000 * i + 3) : std::to_string(i) + ".0K",
                i == 0 ? "4" : std::to_string(10 * i) + ".0K"};
  }
  Feed().SetPanels();  // the hearts are set as panels are laid out, as at loading
  Frames(1);
  auto check = [&] {
    const float column = Feed().Object().transform.localPosition.y;
    for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>()) {
      SCOPED_TRACE(panel->VideoNum);
      const bool near = std::abs(column + panel->Object().transform.localPosition.y) <= 1920;
      EXPECT_EQ(panel->view != nullptr, near);
      if (!panel->view) {
        EXPECT_EQ(panel->Likes, nullptr);
        EXPECT_EQ(panel->videoPlayer, nullptr);
        continue;
      }
      EXPECT_EQ(panel->view->shown, panel);
      EXPECT_EQ(panel->view->Object().Parent(), &panel->Object()) << "it moves with its panel";
      const Shown& shown = want.at(panel->v);
      EXPECT_EQ(panel->Likes->text, shown.likes);
      EXPECT_EQ(panel->Comments->text, shown.comments);
      EXPECT_EQ(panel->Shares->text, shown.shares);
      EXPECT_EQ(panel->Views->text, shown.views);
      EXPECT_EQ(panel->Description->text, panel->v->Description);
      EXPECT_EQ(panel->Heart->sprite, panel->heart[panel->v->IsFollowed ? 0 : 1]);
    }
  };
  std::set<PanelView*> made;
  for (int step = 0; step < 11; ++step) {
    Swipe(+1);
    check();
    for (PanelView* view : Views()) made.insert(view);
  }
  EXPECT_EQ(Feed().currentVideo, 12);
  for (int step = 0; step < 5; ++step) {
    Swipe(-1);
    check();
    for (PanelView* view : Views()) made.insert(view);
  }
  EXPECT_LE(made.size(), 4u) << "views are reused, not made per video";
}

TEST_F(PanelViewTest, ATapActsOnTheVideoInViewAfterViewsHaveMoved) {
  Publish(6);
  Frames(1);
  for (int step = 0; step < 3; ++step) Swipe(+1);
  VideoObject* shown = InView();
  ASSERT_NE(shown, nullptr);
  std::vector<float> before;
  for (Video* v : Save().videos) before.push_back(v->Views);
  Save().clickPower = 7;
  TapVideo(3);
  for (std::size_t i = 0; i < Save().videos.size(); ++i) {
    SCOPED_TRACE(i);
    const float gained = Save().videos[i]->Views - before[i];
    EXPECT_FLOAT_EQ(gained, Save().videos[i] == shown->v ? 21 : 0) << "three taps of 7";
  }
  // The heart too: a view that showed a liked video elsewhere must like this one.
  const bool liked = shown->v->IsFollowed;
  shown->ClickFollow();
  EXPECT_NE(shown->v->IsFollowed, liked);
  EXPECT_EQ(shown->Heart->sprite, shown->heart[shown->v->IsFollowed ? 0 : 1]);
}

// A view moved from a recorded clip to a stock one must not keep the recorded clip's way of playing.
TEST_F(PanelViewTest, AViewTakesThePlayingStyleOfTheClipItShowsNow) {
  Publish(6);
  Save().videoPaths.push_back(std::string("/nowhere/recorded.mp4"));
  Save().videos[4]->Type = Video::kFirstRecorded;
  Frames(1);
  for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>()) panel->LoadVideo();
  for (int step = 0; step < 5; ++step) {
    Swipe(+1);
    for (VideoObject* panel : scene->FindObjectsOfType<VideoObject>()) {
      if (!panel->videoPlayer) continue;
      SCOPED_TRACE(panel->VideoNum);
      const bool recorded = panel->v->Type == Video::kFirstRecorded;
      EXPECT_EQ(panel->videoPlayer->skipOnDrop, recorded);
      EXPECT_EQ(panel->videoPlayer->aspectRatio == VideoPlayer::AspectRatio::FitVertically, recorded);
      EXPECT_EQ(panel->videoPlayer->url == "/nowhere/recorded.mp4", recorded);
    }
  }
}

}  // namespace
}  // namespace plk
