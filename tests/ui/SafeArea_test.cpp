/*
 * Checks how the safe area of a screen becomes the anchors of a stretched object. Each case builds
 * a small scene of its own, sets the screen, starts the scene and compares the anchors with the
 * resulting size and centre. The fit happens once at the start, so the screen has to be set before
 * Begin. A screen without size must leave the anchors alone and log a warning.
 */
#include "ui/SafeArea.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {
namespace {

TEST(SafeAreaTest, FitsTheCanvasToTheFreePartOfTheScreenOnce) {
  struct Case {
    const char* name;
    Screen screen;  // safe area in pixels, origin top-left, y down
    Vec2 minAnchor, maxAnchor;
    Vec2 size;    // of the fitted rectangle
    Vec3 centre;  // world position of its centre (origin at the screen centre, y up)
  };
  // Pixels count down from the top while anchors count up from the bottom. A 96-pixel notch on a
  // 1920-pixel screen gives a top anchor of 1 - 96/1920 = 0.95, and the centre drops by half the
  // notch, 48. In landscape, 108/2160 = 0.05 and (108 + 1944)/2160 = 0.95 leave the centre at 0.
  const Case cases[] = {
      {"whole screen", {1080, 1920, {0, 0, 1080, 1920}}, {0, 0}, {1, 1}, {1080, 1920}, {0, 0, 0}},
      {"notch at the top", {1080, 1920, {0, 96, 1080, 1824}}, {0, 0}, {1, 0.95f}, {1080, 1824}, {0, -48, 0}},
      {"bar at the bottom", {1080, 1920, {0, 0, 1080, 1824}}, {0, 0.05f}, {1, 1}, {1080, 1824}, {0, 48, 0}},
      {"landscape cut-outs at both sides",
       {2160, 1080, {108, 0, 1944, 1080}},
       {0.05f, 0},
       {0.95f, 1},
       {1944, 1080},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    PlayerPrefs prefs;
    Scene scene(log, prefs, 1);
    scene.screen = c.screen;
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.transform.Stretch();
    GameObject& fitted = scene.CreateObject("Safe", &canvas);
    fitted.transform.Stretch();
    auto& area = fitted.AddComponent<SafeArea>();
    scene.Begin();
    EXPECT_EQ(area.rectTransform, &fitted.transform);
    EXPECT_EQ(area.safeArea, c.screen.safeArea);
    EXPECT_FLOAT_EQ(fitted.transform.anchorMin.x, c.minAnchor.x);
    EXPECT_FLOAT_EQ(fitted.transform.anchorMin.y, c.minAnchor.y);
    EXPECT_FLOAT_EQ(fitted.transform.anchorMax.x, c.maxAnchor.x);
    EXPECT_FLOAT_EQ(fitted.transform.anchorMax.y, c.maxAnchor.y);
    EXPECT_EQ(area.minAnchor, fitted.transform.anchorMin);
    EXPECT_EQ(area.maxAnchor, fitted.transform.anchorMax);
    EXPECT_NEAR(fitted.RectSize().x, c.size.x, 1e-3);
    EXPECT_NEAR(fitted.RectSize().y, c.size.y, 1e-3);
    EXPECT_NEAR(fitted.WorldPosition().x, c.centre.x, 1e-3);
    EXPECT_NEAR(fitted.WorldPosition().y, c.centre.y, 1e-3);

    scene.screen.safeArea = {0, 0, 10, 10};  // a rotation later does not re-fit
    scene.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(fitted.transform.anchorMax.y, c.maxAnchor.y);
  }
}

TEST(SafeAreaTest, AScreenOfNoSizeKeepsTheAnchorsAndSaysSo) {
  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs, 1);
  // No fraction can be worked out from a width and height of zero, so the anchors that Stretch set
  // must remain.
  scene.screen = {0, 0, {0, 0, 0, 0}};
  GameObject& fitted = scene.CreateObject("Safe");
  fitted.transform.Stretch();
  fitted.AddComponent<SafeArea>();
  scene.Begin();
  EXPECT_EQ(fitted.transform.anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(fitted.transform.anchorMax, (Vec2{1, 1}));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, Log::Level::Warning);
  // The warning has to contain the object's name, so that a reader of the log can find it.
  EXPECT_NE(log.Lines()[0].text.find("Safe"), std::string::npos);
}

}  // namespace
}  // namespace plk
