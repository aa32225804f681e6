/*
 * Checks where keys and the wheel go when windows, buttons and lists compete for them. Key probes,
 * button listeners and the windows' close functions write to one shared list, so a test can
 * compare what was heard and in what order. Windows are built closed. A test opens them by hand,
 * sends a key through the scene, steps a frame and reads the list or the focused control. A
 * separate test at the end works out the preferred width of a grid.
 */
#include "platform/core/Modal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/GridLayout.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/ScrollView.h"

namespace plk {
namespace {

// Writes every key it hears as "<id>:<key>" (or "<id>:up <key>").
class KeyProbe : public Component {
 public:
  // Holds a reference to the caller's list, which must outlive any key sent to the probe. The id
  // tells probes sharing a list apart.
  KeyProbe(std::vector<std::string>& heard, std::string id) : _heard(heard), _id(std::move(id)) {}
  bool HandlesKey() const override { return true; }
  void OnKey(std::string_view key) override { _heard.push_back(_id + ":" + std::string(key)); }
  void OnKeyUp(std::string_view key) override { _heard.push_back(_id + ":up " + std::string(key)); }

 private:
  std::vector<std::string>& _heard;
  std::string _id;
};

// Boxes laid out in screen pixels by their top-left corners; windows are full-screen backdrops that
// take every tap under them, as the game's do.
class KeyRouting : public ::testing::Test {
 protected:
  // `rect` is in screen pixels even when there is a parent, because the position is set in world
  // space after the anchors.
  GameObject& Box(std::string name, RectF rect, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(std::move(name), parent);
    o.transform.anchorMin = o.transform.anchorMax = {0, 1};
    o.transform.pivot = {0, 1};
    o.transform.sizeDelta = {rect.w, rect.h};
    o.SetWorldPosition(scene.camera.ScreenToWorldPoint({rect.x, rect.y, 0}));
    o.AddComponent<Image>().raycastTarget = true;
    return o;
  }
  Button& ButtonBox(const std::string& name, RectF rect, GameObject* parent = nullptr) {
    Button& b = Box(name, rect, parent).AddComponent<Button>();
    // The name is captured by value, since the listener runs long after this call has returned.
    b.AddListener([this, name] { heard.push_back("click " + name); });
    return b;
  }
  // Shown only while open, as the game's windows are hidden once closed.
  struct Window {
    GameObject* object;
    Modal* modal;
    bool open = false;
    // Changes the flag the modal reads and the object's visibility together. Setting one alone
    // would leave a hidden window open or a visible one closed.
    void Set(bool on) {
      open = on;
      object->SetActive(on);
    }
  };
  // Kept by address: its modal reads `open` through the pointer.
  Window& AddWindow(const std::string& name, int layer) {
    // Each window has its own heap allocation, so its address holds when the vector grows. The
    // lambdas below keep a reference to it.
    windows.push_back(std::make_unique<Window>());
    Window& w = *windows.back();
    w.object = &Box(name, {0, 0, 1080, 1920});
    w.object->AddComponent<Canvas>().sortingOrder = layer;
    w.modal = &w.object->AddComponent<Modal>();
    w.modal->isOpen = [&w] { return w.open; };
    // Closing is both noted and carried out, so a test sees which window got Escape and the window
    // is really gone afterwards.
    w.modal->close = [this, &w, name] {
      heard.push_back("close " + name);
      w.Set(false);
    };
    // Matches `open`, which starts false.
    w.object->SetActive(false);
    return w;
  }
  void Press(const std::string& key) {
    scene.Key(key);
    scene.Step(1.0 / 60);
  }
  std::string Focused() const {
    return scene.FocusedControl() ? scene.FocusedControl()->Object().name : std::string("none");
  }

  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
  std::vector<std::string> heard;
  std::vector<std::unique_ptr<Window>> windows;
};

TEST_F(KeyRouting, TheTopMostOpenWindowAloneTakesTheKeysAndEscapeClosesOnlyIt) {
  scene.Root().AddComponent<KeyProbe>(heard, "game");
  Window& low = AddWindow("Low", 10);
  Window& high = AddWindow("High", 20);
  // Same layer as High but made later: drawn above it.
  Window& later = AddWindow("Later", 20);
  high.object->AddComponent<KeyProbe>(heard, "high");
  scene.Begin();

  struct Case {
    const char* name;
    bool low, high, later;
    std::vector<std::string> space, escape;
  };
  // With all three open, High and Later share layer 20 and the later made wins. Later has no
  // probe, so Space is heard by nobody: neither High's probe nor the game's gets it. High's probe
  // hears Space but not Escape, which goes to closing the window.
  const Case cases[] = {
      {"no window: the game hears", false, false, false, {"game:Space"}, {"game:Escape"}},
      {"one window: it takes the key, closes on Escape", true, false, false, {}, {"close Low"}},
      {"the higher layer wins; its own listener hears", true, true, false, {"high:Space"}, {"close High"}},
      {"among equals the later made", true, true, true, {}, {"close Later"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set again in each round because Escape closed one of them in the round before.
    low.Set(c.low);
    high.Set(c.high);
    later.Set(c.later);
    heard.clear();
    Press("Space");
    EXPECT_EQ(heard, c.space);
    heard.clear();
    Press("Escape");
    EXPECT_EQ(heard, c.escape);
  }
}

TEST_F(KeyRouting, AWindowWithoutACloseWaitsForItsAnswer) {
  scene.Root().AddComponent<KeyProbe>(heard, "game");
  Window& w = AddWindow("Privacy", 60);
  // With no close function Escape has nothing to call, yet the key is still kept from the game and
  // the window stays on top.
  w.modal->close = nullptr;
  w.Set(true);
  scene.Begin();
  Press("Escape");
  Press("Down");
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(scene.TopModal(), w.modal);
}

TEST_F(KeyRouting, AListenerGoneWithItsObjectHearsNothingAndKeyUpsReachEveryListener) {
  GameObject& holder = scene.CreateObject("Holder");
  holder.AddComponent<KeyProbe>(heard, "gone");
  scene.Root().AddComponent<KeyProbe>(heard, "game");
  Window& w = AddWindow("Sheet", 10);
  scene.Begin();
  EXPECT_EQ(scene.KeyListeners(), 2u);
  scene.Destroy(holder);
  // The count is read after a step, which lets the scene finish removing the object. The probe on
  // the root is then the one left.
  scene.Step(1.0 / 60);
  EXPECT_EQ(scene.KeyListeners(), 1u);
  // A key let go while a window is open still ends what the key held.
  w.Set(true);
  // Unlike a key press, a release passes the open window. Otherwise a key held when the window
  // opened would seem held for good.
  scene.KeyUp("Space");
  scene.Step(1.0 / 60);
  EXPECT_EQ(heard, (std::vector<std::string>{"game:up Space"}));
}

TEST_F(KeyRouting, TabWalksTheControlsInReachInReadingOrderAndReturnPressesTheFocusedOne) {
  // Made out of reading order on purpose: B comes before A, so going by creation would give B, A,
  // C.
  ButtonBox("B", {600, 100, 200, 100});
  ButtonBox("A", {100, 104, 200, 100});  // a few pixels lower: the same row, left of B
  ButtonBox("C", {100, 600, 200, 100});
  // Under a box that takes taps: a tap cannot reach it, nor can the focus.
  ButtonBox("Covered", {100, 1000, 200, 100});
  // Spans x 50 to 450 and y 950 to 1250, all of the button before it, and is made later so that it
  // lies on top.
  Box("Cover", {50, 950, 400, 300});
  // Off screen.
  ButtonBox("Away", {2000, 100, 200, 100});
  scene.Begin();
  scene.Step(1.0 / 60);

  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    Press("Tab");
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "A"})) << "wraps round";
  // Four Tabs ended on A, so one step back wraps round to C.
  Press("ShiftTab");
  EXPECT_EQ(Focused(), "C");
  Press("Return");
  EXPECT_EQ(heard, (std::vector<std::string>{"click C"}));
  // The pointer back in use: no focus, and Return presses nothing.
  scene.Tap({5, 1900});
  scene.Step(1.0 / 60);
  EXPECT_EQ(Focused(), "none");
  heard.clear();
  Press("Return");
  EXPECT_TRUE(heard.empty());
}

TEST_F(KeyRouting, TheFocusStaysInsideTheTopMostWindow) {
  ButtonBox("Under", {100, 100, 200, 100});
  Window& w = AddWindow("Settings", 10);
  ButtonBox("Close", {800, 300, 150, 150}, w.object);
  ButtonBox("Row", {100, 600, 800, 120}, w.object);
  scene.Begin();
  scene.Step(1.0 / 60);
  Press("Tab");
  EXPECT_EQ(Focused(), "Under");
  // Opening the window does not click or clear anything by itself. The focus is still on Under,
  // and it is the key press that must be refused.
  w.Set(true);
  // The focus left outside presses nothing while the window is open.
  Press("Return");
  EXPECT_TRUE(heard.empty());
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    Press("Right");
    order.push_back(Focused());
  }
  // Close lies higher than Row, so it comes first. The third press wraps back to it, which is why
  // PadA clicks Close.
  EXPECT_EQ(order, (std::vector<std::string>{"Close", "Row", "Close"}));
  Press("PadA");
  EXPECT_EQ(heard, (std::vector<std::string>{"click Close"}));
}

TEST_F(KeyRouting, TheWheelScrollsTheListUnderThePointerWithinItsEnds) {
  scene.Root().AddComponent<KeyProbe>(heard, "game");
  GameObject& view = Box("List", {0, 400, 1080, 1000});
  GameObject& content = scene.CreateObject("Content", &view);
  // Stretched across the view and hung from its top edge: local y is 0 at the start of the list
  // and grows as the content moves up to show what is below.
  content.transform.anchorMin = {0, 1};
  content.transform.anchorMax = {1, 1};
  content.transform.pivot = {0.5f, 1};
  content.transform.sizeDelta = {0, 1400};  // 400 more than the view shows
  ScrollView& list = view.AddComponent<ScrollView>();
  list.horizontal = false;
  list.content = &content;
  scene.Begin();
  scene.PointerMove({540, 900});
  scene.Step(1.0 / 60);

  Press("WheelDown");
  // The step is measured rather than fixed here. Six presses must cover the 400 units, so it has
  // to be at least about 67.
  const float step = content.transform.localPosition.y;
  EXPECT_GT(step, 0.f) << "down shows what follows";
  for (int i = 0; i < 5; ++i) Press("WheelDown");
  EXPECT_FLOAT_EQ(content.transform.localPosition.y, 400.f) << "stops at the end";
  Press("WheelUp");
  // A full step back from 400 shows that the distance cut off at the end is not remembered.
  EXPECT_FLOAT_EQ(content.transform.localPosition.y, 400.f - step);
  for (int i = 0; i < 5; ++i) Press("WheelUp");
  EXPECT_FLOAT_EQ(content.transform.localPosition.y, 0.f) << "back at the start";
  EXPECT_TRUE(heard.empty()) << "a list keeps the wheel, at its ends too";
  // Outside any list the wheel goes on to the game (the feed).
  scene.PointerMove({540, 100});
  heard.clear();
  Press("WheelDown");
  EXPECT_EQ(heard, (std::vector<std::string>{"game:WheelDown"}));
}

TEST(GridLayoutWidth, TheWidestRowWithPaddingAndGaps) {
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
  GameObject& strip = scene.CreateObject("Strip");
  GridLayout& grid = strip.AddComponent<GridLayout>();
  grid.cellSize = {100, 50};
  grid.spacing = {10, 0};
  grid.padding = 5;
  grid.columns = 64;
  // An empty grid is 0 wide, not the 10 its padding would give. With tiles, the width follows the
  // fullest row: three tiles in 64 columns take 330, and with two columns 220.
  EXPECT_FLOAT_EQ(grid.PreferredWidth(), 0.f);
  for (int i = 0; i < 3; ++i) scene.CreateObject("Tile", &strip);
  EXPECT_FLOAT_EQ(grid.PreferredWidth(), 5 + 100 + 10 + 100 + 10 + 100 + 5);
  grid.columns = 2;
  EXPECT_FLOAT_EQ(grid.PreferredWidth(), 5 + 100 + 10 + 100 + 5) << "two to a row";
}

}  // namespace
}  // namespace plk
