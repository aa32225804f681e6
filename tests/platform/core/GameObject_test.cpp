/*
 * Checks how objects in the scene tree place their rectangles, and how the tree answers for
 * activity, paths and parents. The placement tests share one table: a panel goes under the root
 * and a child under the panel, then the child's world position, size and screen rectangle are
 * compared with worked numbers or with their values before a move. World space has its origin at
 * the screen's centre with y up, while screen space starts at the top-left with y down. The
 * hierarchy tests build small named trees, then switch, destroy or reparent parts of them and look
 * again.
 */
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/DrawList.h"
#include "platform/core/Scene.h"

namespace plk {
namespace {

class Marker : public Component {};

class GameObjectTest : public ::testing::Test {
 protected:
  // Log and prefs stand before the scene because its initialiser takes them: members are built in
  // order of declaration and destroyed in reverse.
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};  // 1080 x 1920
};

using RectTransformPlacement = GameObjectTest;
using GameObjectHierarchy = GameObjectTest;

RectTransform Place(Vec2 size, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec3 position = {},
                    Vec3 scale = {1, 1, 1}) {
  RectTransform t;
  t.sizeDelta = size;
  t.anchorMin = anchorMin;
  t.anchorMax = anchorMax;
  t.pivot = pivot;
  t.localPosition = position;
  t.localScale = scale;
  return t;
}

constexpr Vec2 kCentre{0.5f, 0.5f};
// Defined ahead of kPlacements, which copies it: run-time initialisation of globals in one source
// file goes in order of appearance.
const RectTransform kFullScreen = Place({0, 0}, {0, 0}, {1, 1}, kCentre);

struct PlacementCase {
  const char* name;
  RectTransform panel;  // a panel under the root, the child's parent
  RectTransform child;
  // Where the child's pivot lands, which need not be its centre: with pivot {0, 1} it is the
  // top-left corner.
  Vec3 world;
  // In the child's own units, before scale. `screen` includes the scale, so a 10 x 10 child of a
  // panel scaled by 2 covers 20 x 20 pixels.
  Vec2 size;
  RectF screen;
};

// The first case by hand: the anchor is the screen's centre, pixel 540, 960. The pivot sits 10
// right and 20 up, at 550, 940, and taking off half of 100 x 50 puts the corner at 500, 915. Where
// the anchors differ, sizeDelta is added to the span between them: 1080 - 40 = 1040 and 1920 - 100
// = 1820, leaving margins of 20 and 50.
const PlacementCase kPlacements[] = {
    {"centred with an offset",
     kFullScreen,
     Place({100, 50}, kCentre, kCentre, kCentre, {10, 20, 0}),
     {10, 20, 0},
     {100, 50},
     {500, 915, 100, 50}},
    {"top-left corner",
     kFullScreen,
     Place({200, 80}, {0, 1}, {0, 1}, {0, 1}),
     {-540, 960, 0},
     {200, 80},
     {0, 0, 200, 80}},
    {"bottom-right with an inset",
     kFullScreen,
     Place({100, 100}, {1, 0}, {1, 0}, {1, 0}, {-10, 10, 0}),
     {530, -950, 0},
     {100, 100},
     {970, 1810, 100, 100}},
    {"stretched with margins",
     kFullScreen,
     Place({-40, -100}, {0, 0}, {1, 1}, kCentre),
     {0, 0, 0},
     {1040, 1820},
     {20, 50, 1040, 1820}},
    {"top bar stretched across",
     kFullScreen,
     Place({0, 150}, {0, 1}, {1, 1}, {0.5f, 1}),
     {0, 960, 0},
     {1080, 150},
     {0, 0, 1080, 150}},
    {"inside a scaled panel pivoted at its corner",
     Place({200, 100}, kCentre, kCentre, {0, 0}, {}, {2, 2, 1}),
     Place({10, 10}, kCentre, kCentre, kCentre, {5, 5, 0}),
     {210, 110, 0},
     {10, 10},
     {740, 840, 20, 20}},
    {"stretched from the corner of an offset panel",
     Place({400, 300}, kCentre, kCentre, kCentre, {100, -200, 0}),
     Place({-20, -20}, {0, 0}, {1, 1}, {0, 0}),
     {-100, -350, 0},
     {380, 280},
     {440, 1030, 380, 280}},
};

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.z, expected.z, 1e-3);
}

void ExpectNear(RectF actual, RectF expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.w, expected.w, 1e-3);
  EXPECT_NEAR(actual.h, expected.h, 1e-3);
}

// In the scaled case the panel's centre lies 100, 50 from its corner pivot, the child's offset
// makes that 105, 55, and the scale of 2 gives 210, 110.
TEST_F(RectTransformPlacement, AnchorsPivotsAndStretchPlaceTheRectangle) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.name);
    GameObject& panel = scene.CreateObject("Panel");
    panel.transform = c.panel;
    GameObject& child = panel.CreateChild("Child");
    child.transform = c.child;

    ExpectNear(child.WorldPosition(), c.world);
    EXPECT_NEAR(child.RectSize().x, c.size.x, 1e-3);
    EXPECT_NEAR(child.RectSize().y, c.size.y, 1e-3);
    ExpectNear(ScreenRectOf(scene, child), c.screen);
    // Removes the panel at once, so the next case starts without it. The references to panel and
    // child must not be used after this.
    scene.DestroyImmediate(panel);
  }
}

TEST_F(RectTransformPlacement, SetWorldPositionRoundTrips) {
  const Vec3 targets[] = {{123.5f, -77.25f, 3}, {-540, 960, 0}, {0.1f, 0.2f, -1}};
  for (const PlacementCase& c : kPlacements) {
    for (Vec3 target : targets) {
      SCOPED_TRACE(c.name);
      GameObject& panel = scene.CreateObject("Panel");
      panel.transform = c.panel;
      GameObject& child = panel.CreateChild("Child");
      child.transform = c.child;
      RectF before = ScreenRectOf(scene, child);
      Vec3 from = child.WorldPosition();

      child.SetWorldPosition(target);
      ExpectNear(child.WorldPosition(), target);
      RectF after = ScreenRectOf(scene, child);
      // The rectangle moves by the same distance as the pivot and keeps its size. The y difference
      // is subtracted because world y grows upwards and screen y downwards.
      ExpectNear(after, {before.x + (target.x - from.x), before.y - (target.y - from.y), before.w, before.h});
      scene.DestroyImmediate(panel);
    }
  }
}

TEST_F(RectTransformPlacement, SetWorldPositionUnderAFlatParentStaysFinite) {
  GameObject& panel = scene.CreateObject("Panel");
  // A scale of zero has no inverse, so no local position can reach the target. The test asks just
  // for finite numbers, not for a particular place.
  panel.transform.localScale = {0, 0, 1};
  GameObject& child = panel.CreateChild("Child");
  child.SetWorldPosition({50, 60, 0});
  EXPECT_TRUE(std::isfinite(child.transform.localPosition.x));
  EXPECT_TRUE(std::isfinite(child.transform.localPosition.y));
}

TEST_F(RectTransformPlacement, ReparentingKeepsTheLocalTransform) {
  GameObject& left = scene.CreateObject("Left");
  left.transform.localPosition = {-300, 0, 0};
  GameObject& right = scene.CreateObject("Right");
  right.transform.localPosition = {300, 0, 0};
  right.transform.localScale = {2, 2, 1};
  GameObject& item = left.CreateChild("Item");
  item.transform.localPosition = {10, 10, 0};
  ExpectNear(item.WorldPosition(), {-290, 10, 0});

  // The local numbers stay and the world place changes: -300 + 10 = -290 under Left becomes 300 +
  // 2 * 10 = 320 under Right, whose scale now applies to the item too.
  item.SetParent(&right);
  EXPECT_EQ(item.transform.localPosition, (Vec3{10, 10, 0}));
  ExpectNear(item.WorldPosition(), {320, 20, 0});
  EXPECT_EQ(item.WorldScale(), (Vec2{2, 2}));
}

TEST_F(GameObjectHierarchy, ActiveInHierarchyFollowsEveryAncestor) {
  GameObject& window = scene.CreateObject("Window");
  GameObject& sheet = window.CreateChild("Sheet");
  GameObject& button = sheet.CreateChild("Button");
  button.AddComponent<Marker>();

  window.SetActive(false);
  EXPECT_TRUE(sheet.ActiveSelf());
  EXPECT_FALSE(sheet.ActiveInHierarchy());
  EXPECT_FALSE(button.ActiveInHierarchy());
  // A child made under an inactive parent is inactive in the hierarchy from the start.
  EXPECT_FALSE(window.CreateChild("New").ActiveInHierarchy());
  EXPECT_EQ(window.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_NE(window.GetComponentInChildren<Marker>(true), nullptr);

  // The sheet's own flag is cleared while the window is off, so switching the window back on must
  // not revive the sheet or the button below it.
  sheet.SetActive(false);
  window.SetActive(true);
  EXPECT_TRUE(window.ActiveInHierarchy());
  EXPECT_FALSE(sheet.ActiveInHierarchy());
  EXPECT_FALSE(button.ActiveInHierarchy());

  GameObject& loose = scene.CreateObject("Loose");
  loose.SetParent(&sheet);
  EXPECT_TRUE(loose.ActiveSelf());
  EXPECT_FALSE(loose.ActiveInHierarchy());
  sheet.SetActive(true);
  EXPECT_TRUE(button.ActiveInHierarchy());
  EXPECT_TRUE(loose.ActiveInHierarchy());
  EXPECT_EQ(window.GetComponentInChildren<Marker>(), button.GetComponent<Marker>());
}

TEST_F(GameObjectHierarchy, FindWalksPathsAndPathNamesTheWayBack) {
  GameObject& canvas = scene.CreateObject("Canvas");
  GameObject& status = canvas.CreateChild("Status");
  GameObject& money = status.CreateChild("Money");
  GameObject& shop = canvas.CreateChild("Shop");
  GameObject& shopMoney = shop.CreateChild("Money");

  EXPECT_EQ(money.Path(), "Canvas/Status/Money");
  EXPECT_EQ(scene.Root().Path(), "");
  struct Case {
    const char* path;
    GameObject* found;
  };
  // A path starts with a child of the object searched and may not skip a level, hence no match for
  // "Status" or "Canvas/Money" from the root. The root itself adds nothing to a path.
  const Case cases[] = {
      {"Canvas/Status/Money", &money}, {"Canvas/Shop/Money", &shopMoney}, {"Canvas", &canvas},
      {"Canvas/Money", nullptr},       {"Canvas/Status/Nope", nullptr},   {"Status", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(scene.Root().Find(c.path), c.found);
  }
  EXPECT_EQ(canvas.Find("Status/Money"), &money);

  // Same names: the search goes on past a branch that lacks the rest of the path.
  GameObject& twin = canvas.CreateChild("Status");
  GameObject& deep = twin.CreateChild("Deep");
  EXPECT_EQ(scene.Root().Find("Canvas/Status/Deep"), &deep);

  scene.DestroyImmediate(status);
  EXPECT_EQ(scene.Root().Find("Canvas/Status/Money"), nullptr);

  // Puts shopMoney below twin, so that the next SetParent would hang twin under its own
  // descendant.
  shop.SetParent(&twin);
  EXPECT_EQ(shopMoney.Path(), "Canvas/Status/Shop/Money");
  twin.SetParent(&shopMoney);  // would be a cycle: refused
  EXPECT_EQ(twin.Parent(), &canvas);
}

}  // namespace
}  // namespace plk
