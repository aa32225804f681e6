/*
 * Checks how a window's rectangle is chosen for a display and kept between runs. Fit computes a
 * rectangle from a usable area and a canvas shape; Remember stores a place under a display's key,
 * and Choose returns a remembered place that still lies on one of the given displays, or else a
 * fitted one. Save and Load carry the places and the last display through a JSON file. The last
 * Remember call decides which display counts as used last, so the order of calls in the tests
 * matters.
 */
#include "platform/render/WindowPlacement.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/Log.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

using Rect = WindowPlacement::Rect;

// The window fits the usable area of screens from a small laptop to 4K, portrait, in the canvas's shape,
// with room for a title bar above it.
TEST(WindowPlacement, FitsTheUsableAreaInTheCanvassShape) {
  struct Case {
    const char* name;
    Rect usable;
    int logicalW, logicalH;
  };
  const Case cases[] = {
      {"1280x720", {0, 0, 1280, 720}, 1080, 1920},
      {"1366x768 with a panel at the top", {0, 27, 1366, 741}, 1080, 1920},
      {"1920x1080 second screen", {1920, 0, 1920, 1080}, 1080, 1920},
      {"4K", {0, 0, 3840, 2160}, 1080, 1920},
      {"tall shape", {0, 0, 1366, 768}, 1080, 2340},
      {"a narrow portrait screen", {0, 0, 600, 1920}, 1080, 1920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rect r = WindowPlacement::Fit(c.usable, c.logicalW, c.logicalH);
    // Measured from the usable area's own top, not from 0: with the 27-pixel panel the title room
    // starts at y 27.
    EXPECT_GE(r.y - c.usable.y, WindowPlacement::kTitleRoom) << "room for a title bar";
    EXPECT_LE(r.y + r.h, c.usable.y + c.usable.h - WindowPlacement::kBottomRoom);
    EXPECT_GE(r.x, c.usable.x);
    EXPECT_LE(r.x + r.w, c.usable.x + c.usable.w);
    EXPECT_GT(r.h, r.w) << "portrait";
    // The sides are whole pixels, so the ratio can't be exact; one pixel of width at a height of
    // 676 shifts it by about 0.0015.
    EXPECT_NEAR(static_cast<double>(r.w) / r.h, static_cast<double>(c.logicalW) / c.logicalH, 0.005);
    // As large as fits: the height or the width is used to its room.
    bool tall = r.h >= c.usable.h - WindowPlacement::kTitleRoom - WindowPlacement::kBottomRoom - 1;
    bool wide = r.w >= c.usable.w - 2 * WindowPlacement::kSideRoom - 1;
    EXPECT_TRUE(tall || wide) << r.w << "x" << r.h;
    // Both halves are integer divisions and can each drop half a pixel, hence the tolerance of 1.
    EXPECT_NEAR(r.x + r.w / 2, c.usable.x + c.usable.w / 2, 1) << "centred across";
  }
}

TEST(WindowPlacement, ARememberedPlaceIsTakenOnlyWhereItStillLies) {
  const WindowPlacement::Display laptop{"eDP-1 1366x768+0+0", {0, 0, 1366, 768}, {0, 27, 1366, 741}};
  const WindowPlacement::Display monitor{
      "HDMI-1 1920x1080+1366+0", {1366, 0, 1920, 1080}, {1366, 0, 1920, 1080}};
  const WindowPlacement::Place onMonitor{{1500, 100, 500, 880}, true};
  const WindowPlacement::Place onLaptop{{100, 60, 380, 676}, false};
  struct Case {
    const char* name;
    std::vector<WindowPlacement::Display> displays;
    bool rememberLaptop;
    WindowPlacement::Place expected;
    int display;
  };
  const Rect fitLaptop = WindowPlacement::Fit(laptop.usable, 1080, 1920);
  const Case cases[] = {
      {"the monitor used last is there", {laptop, monitor}, true, onMonitor, 1},
      {"the monitor is gone: the laptop's own place", {laptop}, true, onLaptop, 0},
      {"the monitor is gone, nothing for the laptop: fitted", {laptop}, false, {fitLaptop, false}, 0},
      {"the monitor changed its size: another display",
       {laptop, {"HDMI-1 1280x720+1366+0", {1366, 0, 1280, 720}, {1366, 0, 1280, 720}}},
       false,
       {fitLaptop, false},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPlacement placement;
    // The laptop goes in first so that the monitor is the last display used; swapped, the first
    // case would no longer expect index 1.
    if (c.rememberLaptop) placement.Remember(laptop.key, onLaptop);
    placement.Remember(monitor.key, onMonitor);
    // No display has index -1, so a Choose that forgot to set it would show.
    int display = -1;
    EXPECT_EQ(placement.Choose(c.displays, 1080, 1920, display), c.expected);
    EXPECT_EQ(display, c.display);
  }
  // A place off its display (the window was dragged half away, the display moved) is not taken.
  WindowPlacement offScreen;
  // 1200 + 380 = 1580, which is 214 pixels past the laptop's right edge at 1366.
  offScreen.Remember(laptop.key, {{1200, 60, 380, 676}, false});
  int display = -1;
  EXPECT_EQ(offScreen.Choose({laptop}, 1080, 1920, display).rect, fitLaptop);
  WindowPlacement tiny;
  // This one lies wholly inside the usable area, so only its size of 20x30 can rule it out.
  tiny.Remember(laptop.key, {{10, 60, 20, 30}, false});
  EXPECT_EQ(tiny.Choose({laptop}, 1080, 1920, display).rect, fitLaptop);
}

TEST(WindowPlacement, PlacesSurviveTheFileAndADamagedFileIsIgnoredWithOneLine) {
  TempDir dir("plk-window");
  const std::string path = dir.File("window.json");
  WindowPlacement saved;
  saved.Remember("a 1920x1080+0+0", {{10, 50, 500, 900}, false});
  saved.Remember("b 3840x2160+1920+0", {{2000, 60, 1000, 1800}, true});
  std::string error;
  ASSERT_TRUE(saved.Save(path, error)) << error;
  Log log;
  WindowPlacement loaded;
  loaded.Load(path, log);
  EXPECT_EQ(loaded.Places(), saved.Places());
  EXPECT_EQ(loaded.LastDisplay(), "b 3840x2160+1920+0");
  EXPECT_TRUE(log.Lines().empty());

  const char* damaged[] = {"{\"last\": \"a\", \"displays\": {\"a\": {\"x\": 1}}}", "not json", "",
                           "{\"displays\": []}", "{\"last\": 3, \"displays\": {}}"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // The temporary stream truncates the file and closes at the end of the statement, so Load
    // reads the complete new text.
    std::ofstream(path) << text;
    Log quiet;
    // Starting from a filled copy shows that a failed Load empties the old places instead of
    // leaving them.
    WindowPlacement p = loaded;
    p.Load(path, quiet);
    EXPECT_TRUE(p.Places().empty());
    EXPECT_TRUE(p.LastDisplay().empty());
    // Must stop here on failure, since the next line reads element 0.
    ASSERT_EQ(quiet.Lines().size(), 1u);
    EXPECT_NE(quiet.Lines()[0].text.find("ignored"), std::string::npos);
  }
  Log none;
  WindowPlacement missing;
  missing.Load(dir.File("nothing.json"), none);
  EXPECT_TRUE(none.Lines().empty()) << "no file yet is nothing to say";
}

}  // namespace
}  // namespace plk
