/*
 * Builds small scenes and checks that the draw list, hit testing and taps agree on order,
 * visibility, clipping and placement. Helpers place boxes and buttons by screen pixels and
 * canvases by sorting order, and buttons append their names to a shared click list. The draw list
 * is built anew for each query, so a test changes the scene and simply asks again. The last two
 * tests cover what the walk over the scene remembers from one build to the next.
 */
#include "platform/core/DrawList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/RectMask.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {
namespace {

class DrawListTest : public ::testing::Test {
 protected:
  // An image placed by its top-left corner in screen pixels.
  GameObject& Box(std::string name, RectF rect, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(std::move(name), parent);
    // Anchors and pivot share the top-left corner, with y up, so sizeDelta is the plain size and
    // the position set below is that corner.
    o.transform.anchorMin = o.transform.anchorMax = {0, 1};
    o.transform.pivot = {0, 1};
    o.transform.sizeDelta = {rect.w, rect.h};
    // The position is set in world space, so the rectangle means screen pixels even when the box
    // has a parent. The conversion also turns y, which runs down on screen and up in the world.
    o.SetWorldPosition(scene.camera.ScreenToWorldPoint({rect.x, rect.y, 0}));
    o.AddComponent<Image>();
    return o;
  }
  Button& ButtonBox(std::string name, RectF rect, GameObject* parent = nullptr) {
    Button& b = Box(name, rect, parent).AddComponent<Button>();
    // The listener runs long after this call has returned, so it holds its own copy of the name.
    // That is also why the name is copied, not moved, into Box.
    b.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  Canvas& Layer(std::string name, int sortingOrder) {
    GameObject& o = scene.CreateObject(std::move(name));
    o.transform.Stretch();
    Canvas& canvas = o.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
  }
  std::vector<std::string> DrawnNames() {
    std::vector<std::string> names;
    for (const DrawItem& item : BuildDrawList(scene)) names.push_back(item.object->name);
    return names;
  }
  const DrawItem* ItemOf(const std::string& name) {
    // The list is kept in the fixture because the returned pointer points into it. The next call
    // replaces the list, so a pointer from an earlier call must not be used after it. Null means
    // that the object is not drawn.
    items = BuildDrawList(scene);
    for (const DrawItem& item : items)
      if (item.object->name == name) return &item;
    return nullptr;
  }
  void TapAndStep(Vec2 p) {
    scene.Tap(p);
    scene.Step(0.1);
  }

  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
  std::vector<std::string> clicks;
  std::vector<DrawItem> items;
};

using Names = std::vector<std::string>;

TEST_F(DrawListTest, CanvasSortingOrderDecidesWhatDrawsAndTakesTapsOnTop) {
  // The popup is created first, so only its sorting order can bring it to the top. The box without
  // a canvas draws among the elements of order 0, after the game layer that was created before it.
  Canvas& popup = Layer("Popup", 10);
  Box("PopupImage", {0, 0, 500, 500}, &popup.Object());
  Box("PopupBadge", {10, 10, 50, 50}, scene.Root().Find("Popup/PopupImage"));
  Canvas& game = Layer("Game", 0);
  ButtonBox("GameButton", {0, 0, 500, 500}, &game.Object());
  Box("Loose", {600, 0, 100, 100});

  EXPECT_EQ(DrawnNames(), (Names{"GameButton", "Loose", "PopupImage", "PopupBadge"}));
  // The badge ends at 60, so this point lies on the popup's image. That image has no button, yet
  // it takes the tap and keeps it from the game button beneath.
  EXPECT_EQ(scene.HitTest({100, 100}), scene.Root().Find("Popup/PopupImage"));
  TapAndStep({100, 100});
  EXPECT_TRUE(clicks.empty());

  // The new order must count in the very next walk; -1 puts the popup below order 0, so the same
  // tap now reaches the button.
  popup.sortingOrder = -1;
  EXPECT_EQ(DrawnNames(), (Names{"PopupImage", "PopupBadge", "GameButton", "Loose"}));
  TapAndStep({100, 100});
  EXPECT_EQ(clicks, (Names{"GameButton"}));
}

TEST_F(DrawListTest, AHiddenLayerDrawsNothingAndBlocksNothing) {
  struct Case {
    const char* name;
    std::function<void(GameObject& overlay)> hide;
  };
  const Case cases[] = {
      {"canvas disabled", [](GameObject& o) { o.GetComponent<Canvas>()->enabled = false; }},
      {"object inactive", [](GameObject& o) { o.SetActive(false); }},
  };
  ButtonBox("Play", {100, 100, 300, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& overlay = Layer("Overlay", 5).Object();
    // The overlay draws an image on the canvas object itself and another in a child, so hiding has
    // to remove both before the button can be reached.
    overlay.AddComponent<Image>();
    Box("Sheet", {0, 0, 1080, 1920}, &overlay);
    clicks.clear();
    TapAndStep({200, 200});
    EXPECT_TRUE(clicks.empty()) << "the overlay takes the tap while shown";

    c.hide(overlay);
    EXPECT_EQ(DrawnNames(), (Names{"Play"}));
    TapAndStep({200, 200});
    EXPECT_EQ(clicks, (Names{"Play"}));
    scene.DestroyImmediate(overlay);
  }
}

TEST_F(DrawListTest, NearlyTransparentElementsDoNotTakeTaps) {
  struct Case {
    float parentAlpha;
    float alpha;
    bool blocks;
  };
  ButtonBox("Play", {100, 100, 300, 300});
  // The product of the alphas decides: 0.5 x 0.5 = 0.25 still blocks, while 0.2 x 0.2 = 0.04 does
  // not, although 0.2 alone is well above that.
  for (const Case& c : {Case{1, 1, true}, Case{1, 0.5f, true}, Case{0.5f, 0.5f, true}, Case{1, 0.04f, false},
                        Case{0.2f, 0.2f, false}, Case{1, 0, false}, Case{0, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.parentAlpha << " x " << c.alpha);
    GameObject& holder = scene.CreateObject("Holder");
    holder.transform.Stretch();
    holder.visual.alpha = c.parentAlpha;
    GameObject& glass = Box("Glass", {0, 0, 1080, 1920}, &holder);
    glass.visual.alpha = c.alpha;
    clicks.clear();

    // A fully transparent element may have no entry in the list, so its alpha is compared only if
    // there is one.
    if (const DrawItem* item = ItemOf("Glass")) {
      EXPECT_FLOAT_EQ(item->alpha, c.parentAlpha * c.alpha);
    }
    EXPECT_EQ(scene.HitTest({200, 200}) == &glass, c.blocks);
    TapAndStep({200, 200});
    EXPECT_EQ(clicks.empty(), c.blocks);
    scene.DestroyImmediate(holder);
  }
}

TEST_F(DrawListTest, AButtonThatIsNotInteractableIsDimmedAndIgnoresTaps) {
  Button& buy = ButtonBox("Buy", {100, 100, 300, 100});
  // The label has no button of its own, so it can dim only through its parent.
  buy.Object().CreateChild("Label").AddComponent<Text>().text = "Buy";
  Box("Beside", {500, 100, 100, 100});

  EXPECT_FALSE(ItemOf("Buy")->dimmed);
  buy.interactable = false;
  EXPECT_TRUE(ItemOf("Buy")->dimmed);
  EXPECT_TRUE(ItemOf("Label")->dimmed) << "the label dims with its button";
  EXPECT_FALSE(ItemOf("Beside")->dimmed);
  TapAndStep({200, 150});
  EXPECT_TRUE(clicks.empty());
  EXPECT_FLOAT_EQ(buy.Object().visual.pressScale, 1) << "no press feedback either";

  buy.interactable = true;
  EXPECT_FALSE(ItemOf("Label")->dimmed);
  TapAndStep({200, 150});
  EXPECT_EQ(clicks, (Names{"Buy"}));
}

TEST_F(DrawListTest, DisplayScaleAndOffsetMoveWhatIsSeenAndTouched) {
  GameObject& icon = Box("Icon", {100, 100, 200, 200});
  GameObject& centred = scene.CreateObject("Centred");
  centred.transform.sizeDelta = {200, 100};
  centred.AddComponent<Image>();

  icon.visual.pressScale = 0.5f;  // about its pivot, the top-left corner
  centred.visual.animScale = 0.5f;
  centred.visual.animOffset = {0, -300};  // world y up: down on screen
  EXPECT_EQ(ItemOf("Icon")->rect, (RectF{100, 100, 100, 100}));
  // The screen's centre is {540, 960}. Moving down by 300 gives y 1260, and half of 200 x 100 is
  // 100 x 50, so the corner lies at 540 - 50 = 490 and 1260 - 25 = 1235.
  EXPECT_EQ(ItemOf("Centred")->rect, (RectF{490, 1235, 100, 50}));
  EXPECT_EQ(ScreenRectOf(scene, icon), (RectF{100, 100, 200, 200})) << "the transform itself is unchanged";

  // This point is inside the icon's unscaled 100..300 but outside the 100..200 that is seen.
  // Likewise {540, 960} is where the other box would be without its offset. Both must miss.
  EXPECT_EQ(scene.HitTest({250, 250}), nullptr);
  EXPECT_EQ(scene.HitTest({150, 150}), &icon);
  EXPECT_EQ(scene.HitTest({540, 960}), nullptr);
  EXPECT_EQ(scene.HitTest({540, 1260}), &centred);
}

TEST_F(DrawListTest, AMaskLimitsWhereItsChildrenTakeTaps) {
  ButtonBox("Below", {100, 600, 400, 100});
  GameObject& list = Box("List", {100, 100, 400, 400});
  list.AddComponent<RectMask>();
  ButtonBox("Row", {100, 450, 400, 200}, &list);     // half inside the mask
  ButtonBox("Hidden", {100, 600, 400, 100}, &list);  // wholly outside, over Below

  const DrawItem* row = ItemOf("Row");
  ASSERT_NE(row, nullptr);
  // The clip is the whole rectangle of the mask, not its overlap with the row, which would be
  // {100, 450, 400, 50}.
  EXPECT_EQ(row->clip, (RectF{100, 100, 400, 400}));
  // The row covers y 450 to 650, but the mask ends at 500. The tap at 480 hits the row; the one at
  // 550 is cut off and finds nothing behind; the one at 650 passes the masked button and reaches
  // the one below it.
  TapAndStep({300, 480});
  TapAndStep({300, 550});
  TapAndStep({300, 650});
  EXPECT_EQ(clicks, (Names{"Row", "Below"}));
}

TEST_F(DrawListTest, NestedStretchedScaledAndPivotedElementsLandWhereTheirTransformsSay) {
  // The walk places each element from its parent's placement; that must agree with the element's own
  // transform read from the root, for anchors apart, pivots off centre and scaled parents.
  GameObject& outer = scene.CreateObject("Outer");
  outer.transform.sizeDelta = {800, 1200};
  outer.transform.localPosition = {40, -60, 0};
  outer.transform.localScale = {0.5f, 2};
  outer.transform.pivot = {0.25f, 0.75f};
  outer.AddComponent<Image>();
  GameObject& band = outer.CreateChild("Band");
  band.transform.anchorMin = {0.1f, 0.2f};
  band.transform.anchorMax = {0.9f, 0.4f};
  band.transform.sizeDelta = {-20, 10};
  band.transform.localPosition = {7, 3, 0};
  band.AddComponent<Image>();
  GameObject& dot = band.CreateChild("Dot");
  dot.transform.anchorMin = dot.transform.anchorMax = {1, 0};
  dot.transform.pivot = {0, 1};
  dot.transform.sizeDelta = {30, 50};
  // With the outer scale of 0.5 by 2 this multiplies to 1.5 by 1, so the dot should appear 45 x
  // 50. A walk that dropped either level's scale would get another size.
  dot.transform.localScale = {3, 0.5f};
  dot.AddComponent<Image>();

  for (GameObject* o : {&outer, &band, &dot}) {
    SCOPED_TRACE(o->name);
    const DrawItem* item = ItemOf(o->name);
    ASSERT_NE(item, nullptr);
    // No display offset or scale is set here, so the drawn rectangle must equal the transform's
    // own. The two are computed along different paths and may round differently, hence the float
    // comparison.
    RectF want = ScreenRectOf(scene, *o);
    EXPECT_FLOAT_EQ(item->rect.x, want.x);
    EXPECT_FLOAT_EQ(item->rect.y, want.y);
    EXPECT_FLOAT_EQ(item->rect.w, want.w);
    EXPECT_FLOAT_EQ(item->rect.h, want.h);
  }
}

TEST_F(DrawListTest, ComponentsAddedAfterAWalkCountFromTheNextOne) {
  // What the walk learns about an object's components must not outlive a component added later.
  GameObject& o = scene.CreateObject("Late");
  o.transform.sizeDelta = {200, 200};
  EXPECT_TRUE(DrawnNames().empty());
  o.AddComponent<Text>().text = "hi";
  EXPECT_EQ(DrawnNames(), (Names{"Late"}));
  Button& button = o.AddComponent<Button>();
  button.interactable = false;
  const DrawItem* item = ItemOf("Late");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->dimmed);
  // A disabled canvas on the same object hides that object's own text too, so nothing is left to
  // draw.
  o.AddComponent<Canvas>().enabled = false;
  EXPECT_TRUE(DrawnNames().empty());
}

// The walk keeps, per object, which children it enters; every change below must show in the next walk.
TEST_F(DrawListTest, WhatTheWalkEntersFollowsEveryChangeBelowIt) {
  GameObject& feed = scene.CreateObject("Feed");
  feed.transform.Stretch();
  // These children draw nothing themselves, so the walk has no reason to enter them until they or
  // something below them gets an image.
  GameObject* bare[3];
  for (int i = 0; i < 3; ++i) {
    bare[i] = &feed.CreateChild("Bare" + std::to_string(i));
    bare[i]->transform.Stretch();
  }
  GameObject& other = scene.CreateObject("Other");  // switched off: nothing there is drawn
  other.transform.Stretch();
  other.SetActive(false);
  GameObject* shown = &Box("Shown", {0, 0, 50, 50}, &feed);
  // The changes build on each other: each runs on the tree that the previous ones left, so
  // inserting or moving one alters what all later ones should show. After the removal of bare[0]
  // its pointer dangles, and later entries must not use it.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a bare child starts drawing", [&] { bare[0]->AddComponent<Image>(); }},
      {"a bare child gets a drawing child",
       [&] {
         Box("Grandchild", {0, 0, 50, 50}, bare[1]);
       }},
      {"a drawing child switched off", [&] { shown->SetActive(false); }},
      {"a bare child added meanwhile", [&] { feed.CreateChild("Bare3"); }},
      {"and on again", [&] { shown->SetActive(true); }},
      {"a drawing child moved away", [&] { shown->SetParent(&other); }},
      {"and back", [&] { shown->SetParent(&feed); }},
      {"a child with a drawing child moved in",
       [&] {
         // The box starts out under the switched-off object and arrives with its image already in
         // place, so the move alone must make the walk enter bare[2].
         Box("Cousin", {0, 0, 50, 50}, &other).SetParent(bare[2]);
       }},
      {"a drawing child removed", [&] { scene.DestroyImmediate(*bare[0]); }},
      {"a drawing grandchild removed", [&] { scene.DestroyImmediate(*bare[1]->Children().front()); }},
      {"a new drawing child",
       [&] {
         Box("New", {0, 0, 50, 50}, &feed);
       }},
  };
  // Entry i is the result after change i, so both arrays must keep the same length and order.
  // Names follow the order of siblings: "Cousin" comes before "Shown" because its parent stands
  // earlier in the feed.
  const Names expected[] = {
      {"Bare0", "Shown"},
      {"Bare0", "Grandchild", "Shown"},
      {"Bare0", "Grandchild"},
      {"Bare0", "Grandchild"},
      {"Bare0", "Grandchild", "Shown"},
      {"Bare0", "Grandchild"},
      {"Bare0", "Grandchild", "Shown"},
      {"Bare0", "Grandchild", "Cousin", "Shown"},
      {"Grandchild", "Cousin", "Shown"},
      {"Cousin", "Shown"},
      {"Cousin", "Shown", "New"},
  };
  // This first walk is needed for more than its result: it lets the walk record that the bare
  // children hold nothing to draw, which the changes then have to undo.
  EXPECT_EQ(DrawnNames(), (Names{"Shown"}));
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(changes[i].first);
    changes[i].second();
    // Each check is also the walk whose records the next change must bring up to date.
    EXPECT_EQ(DrawnNames(), expected[i]);
  }
}

}  // namespace
}  // namespace plk
