/*
 * Steps two feed components by hand in a bare scene, without the game fixture. The list test lets
 * the grid layout run out over 40 rows, then moves the list and checks which rows are active one
 * step later. The preview test runs a coroutine that loads a clip and starts it on a later check,
 * so it needs both a decoded frame and further scene steps.
 */
#include "feed/Scroller.h"

#include <gtest/gtest.h>

#include "feed/PlayVideo.h"
#include "platform/core/GridLayout.h"
#include "platform/core/RawImage.h"
#include "platform/core/Scene.h"
#include "platform/media/VideoPlayer.h"

namespace plk {
namespace {

class ScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& list = scene.CreateObject("List");
    list.AddComponent<GridLayout>();
    scroller = &list.AddComponent<Scroller>();
    for (int i = 0; i < 40; ++i) scroller->items.push_back(&list.CreateChild("Row" + std::to_string(i)));
    scene.Begin();
  }
  std::vector<int> Active() {
    std::vector<int> rows;
    for (std::size_t j = 0; j < scroller->items.size(); ++j)
      if (scroller->items[j]->ActiveSelf()) rows.push_back(static_cast<int>(j));
    return rows;
  }

  // Members are built in this order and destroyed in reverse: the scene takes the log and the
  // preferences, so both must be declared before it.
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 1};
  Scroller* scroller = nullptr;
};

TEST_F(ScrollerTest, KeepsNineRowsAroundTheScrollPosition) {
  scene.Step(1.0 / 60);
  EXPECT_EQ(Active().size(), 40u) << "the layout runs first and every row stays";
  for (int i = 0; i < 130; ++i) scene.Step(1.0 / 60);  // the layout stops after 2 s
  struct Case {
    float y;
    int first;
  };
  // Moving the list by +200 shifts the window one row, from 25..33 to 26..34. Both far positions
  // start at row 0 and still keep nine full rows.
  const Case cases[] = {{0, 25}, {200, 26}, {-5100, 0}, {-4900, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    scroller->Object().transform.localPosition.y = c.y;
    scene.Step(1.0 / 60);
    std::vector<int> want;
    for (int j = c.first; j < c.first + 9; ++j) want.push_back(j);
    EXPECT_EQ(Active(), want);
  }
}

TEST(PlayVideoTest, StartsOnTheFirstCheckAfterTheClipIsPrepared) {
  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs, 1);
  GameObject& o = scene.CreateObject("Preview");
  o.transform.sizeDelta = {1000, 1000};
  PlayVideo& preview = o.AddComponent<PlayVideo>();
  preview.rawImage = &o.AddComponent<RawImage>();
  GameObject& clip = o.CreateChild("Clip");
  preview.videoPlayer = &clip.AddComponent<VideoPlayer>();
  scene.Begin();
  scene.Step(1.0 / 30);
  EXPECT_FLOAT_EQ(o.transform.sizeDelta.x, 800) << "the preview is narrower than the screen";
  preview.StartCoroutine(preview.PlayVid(""));
  EXPECT_FALSE(preview.videoPlayer->IsPlaying()) << "an empty address does nothing";
  preview.StartCoroutine(preview.PlayVid(std::string(PLINKORA_TEST_DATA) + "/tiny.mp4"));
  ASSERT_TRUE(preview.videoPlayer->WaitForFirstFrame(10));
  // A prepared clip does not play until the coroutine looks again, so the scene gets up to 40
  // steps, about 1.3 s.
  for (int i = 0; i < 40 && !preview.videoPlayer->IsPlaying(); ++i) scene.Step(1.0 / 30);
  EXPECT_TRUE(preview.videoPlayer->IsPlaying());
  EXPECT_TRUE(preview.videoPlayer->isLooping);
  EXPECT_EQ(preview.rawImage->texture, preview.videoPlayer->targetTexture);
}

}  // namespace
}  // namespace plk
