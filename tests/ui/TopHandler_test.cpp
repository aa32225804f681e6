/*
 * Builds a small scene with just the bars, the buttons and the handler, and checks where things
 * stand after the scene begins. A screen taller than twice its width gets shrunken bars, a raised
 * bottom bar and side buttons moved inwards; other shapes get the normal layout. Positions are
 * settled by Begin, while the caption checks also run a frame first. References left null are
 * skipped and the rest is still laid out.
 */
#include "ui/TopHandler.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {
namespace {

// The two bars and the three top-bar buttons with their tap areas, placed off the final spots so every
// move shows; the handler is created once the screen size is known, as on a device.
struct TopBars {
  TopBars(int width, int height) {
    scene.screen.width = width;
    scene.screen.height = height;
    GameObject& top = scene.CreateObject("Top");
    top.transform.localPosition = {0, 880, 0};
    GameObject& bottom = scene.CreateObject("Bottom");
    bottom.transform.localPosition = {12, -900, 4};
    handler = &scene.CreateObject("TopHandler").AddComponent<TopHandler>();
    handler->topPanel = &top;
    handler->bottomPanel = &bottom;
    // The layout the game's scene gives the bars.
    handler->barScale = {1, 0.85f};
    handler->leftX = {-385, -309};
    handler->rightX = {440, 375.5f};
    handler->tallBottomY = -180;
    auto place = [&](const char* name, Vec3 at) {
      GameObject& object = scene.CreateObject(name, &top);
      object.transform.localPosition = at;
      return &object;
    };
    // The z of 7 has to come out as 0, and the tap areas start at (1, 1, 1), a spot no button ends
    // on, so a tap area that was not moved shows up.
    handler->bECPM = place("eCPM", {-400, 40, 7});
    handler->bECPM_click = place("eCPM_click", {1, 1, 1});
    handler->bRevenue = place("Revenue", {-400, -40, 7});
    handler->bRevenue_click = place("Revenue_click", {1, 1, 1});
    handler->bLeaderboard = place("Leaderboard", {450, 5, 7});
    handler->bLeaderboard_click = place("Leaderboard_click", {1, 1, 1});
    handler->Revenue_text = &scene.CreateObject("RevenueCaption", &top).AddComponent<Text>();
    handler->Level_text = &scene.CreateObject("LevelCaption", &top).AddComponent<Text>();
    handler->Revenue_s = {"Revenue", "Przychod"};
    handler->Level_s = {"Level", "Poziom"};
  }

  Log log;
  PlayerPrefs prefs;
  // Declared after log and prefs, which its constructor takes: members are built in declaration
  // order.
  Scene scene{log, prefs, 1};
  TopHandler* handler = nullptr;
};

TEST(TopHandlerTest, TallScreensGetCompactBarsAndButtonsMovedInwards) {
  struct Case {
    const char* name;
    int width, height;
    float scale;
    Vec3 bottom;
    float leftX, rightX;
  };
  // 2160 / 1080 is exactly 2 and still counts as normal, 2400 / 1080 is about 2.22 and counts as
  // tall, and a screen of 0 by 0 has no ratio and falls back to normal.
  const Case cases[] = {
      {"9:16", 1080, 1920, 1, {12, -900, 4}, -385, 440},
      {"ratio exactly 2", 1080, 2160, 1, {12, -900, 4}, -385, 440},
      {"ratio 2.22", 1080, 2400, 0.85f, {12, -180, 0}, -309, 375.5f},
      {"screen of no size", 0, 0, 1, {12, -900, 4}, -385, 440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopBars bars(c.width, c.height);
    TopHandler& h = *bars.handler;
    // Starting from 0.5 proves that the handler writes the scale on normal screens too, where a
    // starting 1 would pass untouched.
    h.topPanel->transform.localScale = {0.5f, 0.5f, 0.5f};
    bars.scene.Begin();
    const Vec3 scale{c.scale, c.scale, c.scale};
    EXPECT_EQ(h.topPanel->transform.localScale, scale);
    EXPECT_EQ(h.bottomPanel->transform.localScale, scale);
    EXPECT_EQ(h.topPanel->transform.localPosition, (Vec3{0, 880, 0}));
    EXPECT_EQ(h.bottomPanel->transform.localPosition, c.bottom);
    EXPECT_EQ(h.bECPM->transform.localPosition, (Vec3{c.leftX, 40, 0}));
    EXPECT_EQ(h.bRevenue->transform.localPosition, (Vec3{c.leftX, -40, 0}));
    EXPECT_EQ(h.bLeaderboard->transform.localPosition, (Vec3{c.rightX, 5, 0}));
    EXPECT_EQ(h.bECPM_click->transform.localPosition, h.bECPM->transform.localPosition);
    EXPECT_EQ(h.bRevenue_click->transform.localPosition, h.bRevenue->transform.localPosition);
    EXPECT_EQ(h.bLeaderboard_click->transform.localPosition, h.bLeaderboard->transform.localPosition);
  }
}

TEST(TopHandlerTest, CaptionsFollowTheLanguageWhenTheSceneStarts) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    TopBars bars(1080, 1920);
    // Set before Begin, since the captions are picked as the scene starts.
    bars.prefs.SetInt("language", language);
    bars.scene.Begin();
    bars.scene.Step(1.0 / 60);
    EXPECT_EQ(bars.handler->Revenue_text->text, bars.handler->Revenue_s[language]);
    EXPECT_EQ(bars.handler->Level_text->text, bars.handler->Level_s[language]);
  }
}

TEST(TopHandlerTest, MissingObjectsAreSkipped) {
  // A tall screen, so the handler also reaches the step that moves the bottom bar, here absent.
  TopBars bars(1080, 2400);
  TopHandler& h = *bars.handler;
  h.bottomPanel = nullptr;
  h.bECPM_click = nullptr;
  h.bRevenue = nullptr;
  h.Level_text = nullptr;
  bars.scene.Begin();
  bars.scene.Step(1.0 / 60);
  // The button moves although its own tap area is missing.
  EXPECT_EQ(h.bECPM->transform.localPosition, (Vec3{-309, 40, 0}));
  EXPECT_EQ(h.bRevenue_click->transform.localPosition, (Vec3{1, 1, 1})) << "its button is absent";
  EXPECT_EQ(h.Revenue_text->text, "Revenue");
}

}  // namespace
}  // namespace plk
