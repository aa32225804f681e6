/*
 * Checks how one feed panel turns taps and seconds into counters, then how it lays itself out and
 * binds its clip. A tap adds the click power to the video's views and to running sums held by the
 * panel; a sum that reaches its threshold in the save is divided by it, paid out and cleared. The
 * tests therefore set the power or thresholds in the save, act on the panel, and read the results
 * from the video, the save or the labels. The layout tests change the screen or the video's type
 * and call the panel's methods directly.
 */
#include "feed/VideoObject.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/Animator.h"
#include "platform/core/Image.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Text.h"
#include "platform/core/UrlOpener.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

class VideoObjectTest : public GameFixture {
 protected:
  // Looks the panel up at each call, so no reference is kept across a rebuilt scene; the panel
  // must hold a video.
  Video& V() { return *Panel().v; }
};

// The tenth tap brings the sum to the starting threshold of 10: 10 / 10 = 1 like, and the sum goes
// back to 0. Views rise at each tap without waiting for a threshold.
TEST_F(VideoObjectTest, TenTapsOfPowerOneMakeExactlyOneLike) {
  for (int tap = 1; tap <= 9; ++tap) Panel().Click();
  EXPECT_FLOAT_EQ(V().Likes, 0);
  Panel().Click();
  EXPECT_FLOAT_EQ(V().Likes, 1);
  EXPECT_FLOAT_EQ(Panel().likePower, 0);
  EXPECT_FLOAT_EQ(V().Views, 10);
  EXPECT_FLOAT_EQ(V().ViewsUnWithdrawed, 10);
}

TEST_F(VideoObjectTest, PowerTwentyFiveAtTheStartingThresholds) {
  Save().clickPower = 25;
  struct Step {
    int taps;
    float likes, comments, shares, followers;
  };
  // Taps are totals, not additions: the loop below only makes up the difference from the step
  // before. At 25 a tap, comments come at 50, shares at 200 and followers at 300, so 24 taps (600)
  // give 12, 3 and 2. Likes pass their threshold of 10 at each tap, 2.5 at a time.
  const Step steps[] = {
      {1, 2.5f, 0, 0, 0}, {2, 5, 1, 0, 0}, {8, 20, 4, 1, 0}, {12, 30, 6, 1, 1}, {24, 60, 12, 3, 2}};
  int done = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.taps);
    for (; done < step.taps; ++done) Panel().Click();
    EXPECT_FLOAT_EQ(V().Likes, step.likes);
    EXPECT_FLOAT_EQ(V().Comments, step.comments);
    EXPECT_FLOAT_EQ(V().Shares, step.shares);
    EXPECT_FLOAT_EQ(Save().followers, step.followers);
    EXPECT_FLOAT_EQ(Save().currentFollows, step.followers);
  }
  EXPECT_TRUE(Save().changeProgress);
}

TEST_F(VideoObjectTest, WholeQuotientCountsFractionIncluded) {
  Save().clickPower = 700;
  Panel().Click();
  // The quotient is paid with its fraction, about 2.33 followers, so the sum must drop to 0;
  // keeping the remainder of 100 would count it twice.
  EXPECT_FLOAT_EQ(Save().followers, 700.f / 300.f);
  EXPECT_FLOAT_EQ(V().Likes, 70);
  EXPECT_FLOAT_EQ(Panel().followersPower, 0);
}

TEST_F(VideoObjectTest, ThresholdsAreReadAtTheTap) {
  Save().clickPower = 10;
  // The first tap's 10 stays below the new threshold, the second makes 20, and 20 / 12.5 pays 1.6
  // likes.
  Save().likeMax = 12.5f;  // as after a level-up
  Panel().Click();
  EXPECT_FLOAT_EQ(V().Likes, 0);
  Panel().Click();
  EXPECT_FLOAT_EQ(V().Likes, 20.f / 12.5f);
}

TEST_F(VideoObjectTest, DealBonusRaisesFollowersButNotTheLevelBar) {
  Save().clickPower = 25;
  Panel().followersPerClick = 5;
  Panel().StartCoroutine(Panel().ResetFollowersPerClick());
  for (int i = 0; i < 12; ++i) Panel().Click();
  // The bonus pays 5 on each of 12 taps, and the sum of 12 * 25 = 300 earns one more follower: 61
  // in all. Only the earned one reaches the level bar's count.
  EXPECT_FLOAT_EQ(Save().followers, 12 * 5 + 1);
  EXPECT_FLOAT_EQ(Save().currentFollows, 1);
  Seconds(29.9);
  EXPECT_FLOAT_EQ(Panel().followersPerClick, 5);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(Panel().followersPerClick, 0);
}

TEST_F(VideoObjectTest, EachResetRoutineEndsOnItsOwnClock) {
  Panel().followersPerClick = 5;
  Panel().StartCoroutine(Panel().ResetFollowersPerClick());
  Seconds(10);
  Panel().StartCoroutine(Panel().ResetFollowersPerClick());
  Seconds(20.1);
  EXPECT_FLOAT_EQ(Panel().followersPerClick, 0) << "the first routine ends at 30 s";
  // A bonus set while an older routine is still waiting does not get 30 s of its own: this 7 is
  // cleared about 10 s later by the routine started at 10 s.
  Panel().followersPerClick = 7;
  Seconds(10);
  EXPECT_FLOAT_EQ(Panel().followersPerClick, 0) << "the second ends at 40 s";
}

TEST_F(VideoObjectTest, TapOnTheVideoAreaTapsAndShowsTheFloatingText) {
  Save().clickPower = 3;
  TapVideo();
  EXPECT_FLOAT_EQ(V().Views, 3);
  const auto& texts = scene->FindWithTag("Particles")->Children();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->GetComponent<Text>()->text, "+3 views");
}

TEST_F(VideoObjectTest, HeartTogglesTheVideosOwnLike) {
  VideoObject& p = Panel();
  auto* burst = scene->FindWithTag("ParticleSystemHearth")->GetComponent<ParticleSystem>();
  p.ClickFollow();
  EXPECT_TRUE(V().IsFollowed);
  EXPECT_FLOAT_EQ(V().Likes, 1);
  EXPECT_EQ(p.Heart->sprite, p.heart[0]);
  EXPECT_EQ(p.Heart->color, p.c[0]);
  EXPECT_TRUE(burst->IsPlaying());
  // Stopped by hand, so that the check after the second tap shows whether taking the like back
  // starts the burst again.
  burst->Stop();
  p.ClickFollow();
  EXPECT_FALSE(V().IsFollowed);
  EXPECT_FLOAT_EQ(V().Likes, 0);
  EXPECT_EQ(p.Heart->sprite, p.heart[1]);
  EXPECT_EQ(p.Heart->color, p.c[1]);
  EXPECT_FALSE(burst->IsPlaying());
  EXPECT_EQ(p.iLike->PlayCount("clickLike"), 2);
  EXPECT_FLOAT_EQ(Save().followers, 0);
}

TEST_F(VideoObjectTest, HeartButtonInTheSceneTakesTheTapBeforeTheVideo) {
  Click("L");
  EXPECT_TRUE(V().IsFollowed);
  EXPECT_FLOAT_EQ(V().Views, 0);
}

TEST_F(VideoObjectTest, PerSecondViewsEverySecondFromTheStart) {
  Save().clickPowerPerSec = 2;
  // The extra 0.01 s lets the third tick fall inside the wait: three ticks of 2 make 6.
  Seconds(3.01);
  EXPECT_FLOAT_EQ(V().Views, 6);
  EXPECT_FLOAT_EQ(V().ViewsUnWithdrawed, 6);
  EXPECT_FLOAT_EQ(V().Likes, 0);
  Save().clickPowerPerSec = 0;
  Seconds(2);
  EXPECT_FLOAT_EQ(V().Views, 6);
}

TEST_F(VideoObjectTest, OfflineStepSkipsThePositivityTest) {
  // Zero would add nothing by either path; a negative power tells them apart, since only the
  // guarded one leaves the views alone.
  Save().clickPowerPerSec = -1;
  Panel().ClickPerSec();
  EXPECT_FLOAT_EQ(V().Views, 0);
  Panel().ClickPerSecOffline();
  EXPECT_FLOAT_EQ(V().Views, -1);
}

TEST_F(VideoObjectTest, CountersUseTheNotation) {
  V().Views = 12345;
  V().Likes = 2.5f;
  Save().PlayerName = "Ola";
  Frames(1);
  EXPECT_EQ(Panel().Views->text, "12.3K");
  EXPECT_EQ(Panel().Likes->text, "2");
  EXPECT_EQ(Panel().Username->text, "@Ola");
  EXPECT_EQ(Panel().Description->text, V().Description);
}

TEST_F(VideoObjectTest, CreditsOpenOnlyWebAddresses) {
  Panel().link = "https://example.org/clip";
  Panel().ClickCredits();
  EXPECT_EQ(scene->services.urls->LastOpened(), "https://example.org/clip");
  Panel().link = "file:///etc/passwd";
  Panel().ClickCredits();
  // A refused address shows as the earlier one still being the last opened.
  EXPECT_EQ(scene->services.urls->LastOpened(), "https://example.org/clip");
}

// The categories' addresses are read when the scene is built, so each case rebuilds it from the saved game.
class CreditsLinkTest : public GameFixture {
 protected:
  CreditsLinkTest() { saveFiles = true; }
};

TEST_F(CreditsLinkTest, TheCreditsLinkShowsOnlyWithAnAddress) {
  struct Case {
    const char* name;
    const char* address;
    bool shown;
  };
  const Case cases[] = {{"none configured", "", false}, {"an address", "https://example.org/credits", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every category gets the address, so the result does not depend on which clip the panel shows
    // after the reload.
    for (VideoToChoose& category : content->categories) category.creditsLink = c.address;
    Save().Save();
    Reload();
    ASSERT_NE(scene->FindObjectOfType<VideoObject>(), nullptr);
    EXPECT_EQ(Panel().Cr->ActiveSelf(), c.shown);
    Panel().ClickCredits();
    EXPECT_EQ(scene->services.urls->LastOpened(), c.shown ? c.address : "");
  }
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

class PanelLayoutTest : public GameFixture {};

TEST_F(PanelLayoutTest, TallScreensMoveTheColumnsInward) {
  struct Case {
    int height;
    float l, v, b, d, cr;
  };
  // 2160 still keeps the columns of 1920; at 2340 both sides move toward the centre, as from 450
  // to 380 and from -400 to -320.
  const Case cases[] = {{1920, 450, 460, -400, -167, -346.3f},
                        {2160, 450, 460, -400, -167, -346.3f},
                        {2340, 380, 385, -320, -95, -266}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    scene->screen.height = c.height;
    VideoObject& p = Panel();
    p.CheckResolution();
    EXPECT_EQ(p.L->transform.localPosition.x, c.l);
    EXPECT_EQ(p.S->transform.localPosition.x, c.l);
    EXPECT_EQ(p.C->transform.localPosition.x, c.l);
    EXPECT_EQ(p.V->transform.localPosition.x, c.v);
    EXPECT_EQ(p.B->transform.localPosition.x, c.b);
    EXPECT_EQ(p.U->transform.localPosition.x, c.b);
    EXPECT_EQ(p.D->transform.localPosition.x, c.d);
    EXPECT_EQ(p.Cr->transform.localPosition.x, c.cr);
  }
}

TEST_F(PanelLayoutTest, RowsStandOneScreenApart) {
  scene->screen.height = 2340;
  Panel().SetPos(3, 0);
  // Rows run downward from 0, so row 3 stands at -3 * 2340.
  EXPECT_EQ(Panel().Object().transform.localPosition.y, -7020);
}

TEST_F(PanelLayoutTest, StockAndRecordedClipsBindTheirSource) {
  VideoObject& p = Panel();
  Save().videoPaths = {std::string("/clips/mine.mp4"), std::nullopt};
  const VideoToChoose& first = content->categories[0];
  struct Case {
    int type;
    std::string url;
    Vec2 size;
    std::string link;
  };
  // Types from 1000 up index the recorded paths: 1000 takes the first. 1001 finds an entry without
  // a path and falls back to the first category's clip and size, yet keeps the store page as its
  // link, as a recorded video does.
  const Case cases[] = {{0, first.video, first.videoSize, first.creditsLink},
                        {1000, "/clips/mine.mp4", {1536, 1920}, p.storePage},
                        {1001, first.video, first.videoSize, p.storePage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    p.v->Type = c.type;
    p.LoadVideo();
    EXPECT_EQ(p.videoPlayer->url, c.url);
    EXPECT_EQ(p.videoPlayer->Object().transform.sizeDelta, c.size);
    EXPECT_EQ(p.link, c.link);
  }
}

// Taller and wider screens than the clips were sized for: the clip grows, proportions kept, until it
// covers the screen (the panel's mask crops it), never leaving a band; loading again does not grow it more.
TEST_F(PanelLayoutTest, ClipsCoverScreensOfEveryShape) {
  VideoObject& p = Panel();
  Save().videoPaths = {std::string("/clips/mine.mp4")};
  const Vec2 stock = content->categories[0].videoSize;
  struct Case {
    int width, height, type;
    Vec2 size;
  };
  // The larger of height / 1920 and width / 1080 sets the growth. At 1080x2340 it is 1.21875,
  // which makes a recorded 1536x1920 clip 1872x2340; at 1200x1920 the width decides, with about
  // 1.11.
  const float tall = 2340.f / 1920;
  const Case cases[] = {{1080, 1920, 0, stock},
                        {1080, 2340, 0, {stock.x * tall, stock.y * tall}},
                        {1080, 2340, 1000, {1536 * tall, 2340}},
                        {1200, 1920, 0, {stock.x * 1200 / 1080, stock.y * 1200 / 1080}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " type " +
                 std::to_string(c.type));
    scene->screen = {c.width, c.height, {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}};
    p.v->Type = c.type;
    // The second load starts with the size the first one left, so equal results show that the
    // growth is worked out from the clip's own size.
    for (int load = 0; load < 2; ++load) {
      p.LoadVideo();
      const Vec2 size = p.videoPlayer->Object().transform.sizeDelta;
      EXPECT_NEAR(size.x, c.size.x, 0.01f);
      EXPECT_NEAR(size.y, c.size.y, 0.01f);
      EXPECT_GE(size.y, c.height - 0.01f);
    }
  }
}

}  // namespace
}  // namespace plk
