/*
 * Flattens the scene tree into the list of things to draw and hit-test, back to front. The walk
 * goes from the root down, handing each child its parent's placement and a copy of the inherited
 * screen state, so a change made for one branch never reaches its siblings. Drawing components
 * become items in visiting order, which are then sorted by canvas order. A separate helper gives
 * one object's screen rectangle without walking the tree.
 */
#include "platform/core/DrawList.h"

#include <algorithm>

#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/RawImage.h"
#include "platform/core/RectMask.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

namespace {

// Screen placement of an object: screen point = world point * scale + offset (with y flipped).
struct Frame {
  float scale = 1;
  Vec2 offset;
  float alpha = 1;
  int order = 0;
  bool dimmed = false;
  // In screen coordinates, unlike `offset`; it starts as the whole screen and each mask on the way
  // down can only shrink it.
  RectF clip;
  bool inert = false;
};

// Rectangles that do not meet give a zero size, never a negative one: spans 0 to 10 and 20 to 30
// give x0 = 20 and x1 = 10, so width 0.
RectF Intersection(const RectF& a, const RectF& b) {
  float x0 = std::max(a.x, b.x);
  float y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w);
  float y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The draw roles of an object's components, as GameObject::drawRoles notes them: its first Canvas,
// Button and RectMask, and whether any component draws. Objects with more components than a note
// holds are looked at every time.
struct Roles {
  Canvas* canvas = nullptr;
  Button* button = nullptr;
  bool mask = false;
  bool draws = false;

  static Roles Of(const GameObject& object) {
    const auto& components = object.Components();
    const std::uint32_t bits = object.drawRoles;
    Roles r;
    // Each index is stored plus one in its own byte, with 0 for none: low bytes 0x0203 mean the
    // canvas is components[2] and the button components[1]. The casts here and below rely on
    // Part() matching the real type.
    if (bits & GameObject::kRolesKnown) {
      auto at = [&](std::uint32_t index) { return index ? components[index - 1].get() : nullptr; };
      r.canvas = static_cast<Canvas*>(at(bits & 0xff));
      r.button = static_cast<Button*>(at(bits >> 8 & 0xff));
      r.mask = (bits >> 16 & 0xff) != 0;
      r.draws = (bits & GameObject::kRolesDraw) != 0;
      return r;
    }
    for (const auto& owned : components) {
      Component* c = owned.get();
      switch (c->Part()) {
        case Component::DrawPart::None:
          break;
        case Component::DrawPart::Canvas:
          if (!r.canvas) r.canvas = static_cast<Canvas*>(c);
          break;
        case Component::DrawPart::Button:
          if (!r.button) r.button = static_cast<Button*>(c);
          break;
        case Component::DrawPart::Mask:
          r.mask = true;
          break;
        case Component::DrawPart::Picture:
          r.draws = true;
          break;
      }
    }
    return r;
  }
};

struct Walker {
  Scene& scene;
  std::vector<std::pair<int, DrawItem>> items;

  // Moves the origin from the screen centre to the top-left corner and turns y downwards: on a
  // 1000 by 600 screen, with scale 1 and no offset, world (100, 50) lands at (600, 250).
  Vec2 ToScreen(Vec2 world, const Frame& f) const {
    Vec2 w{world.x * f.scale + f.offset.x, world.y * f.scale + f.offset.y};
    return {w.x + scene.screen.width / 2.f, scene.screen.height / 2.f - w.y};
  }

  void Add(DrawItem::Kind kind, const Component* c, GameObject& o, RectF rect, float scale, const Frame& f,
           bool raycast) {
    // Hit-testing only sees the part of an element inside its mask.
    bool inside = f.clip.w > 0 && f.clip.h > 0;
    items.push_back(
        {f.order, {kind, c, &o, rect, scale, f.alpha, f.dimmed, raycast && inside, f.clip, f.inert}});
  }

  // `up` is the parent's placement: each object is placed once, from its parent, on the way down.
  void Visit(GameObject& object, Frame frame, const GameObject::Placement& up) {
    if (!object.ActiveSelf()) return;
    const Roles roles = Roles::Of(object);
    // Nothing to draw or hit below it (a feed's thousands of panels far from the view): not even placed.
    if (!roles.draws && object.Children().empty()) return;
    if (Canvas* canvas = roles.canvas) {
      // A disabled canvas hides its whole branch. An enabled one replaces the inherited order
      // rather than adding to it, so a nested canvas can sort outside its parent's layer.
      if (!canvas->enabled) return;
      frame.order = canvas->sortingOrder;
    }
    const Visual& v = object.visual;
    // Opacity multiplies down the tree, so 0.5 inside 0.5 shows at 0.25. A branch that is
    // practically invisible yields no items and therefore cannot be hit either.
    frame.alpha *= v.alpha;
    if (frame.alpha <= 0.001f) return;
    frame.inert = frame.inert || v.inert;
    const GameObject::Placement placed = object.PlacedIn(up);
    Vec3 pivot = placed.position;
    float vs = v.pressScale * v.animScale;
    if (vs != 1 || v.animOffset.x != 0 || v.animOffset.y != 0) {
      // Scale about this object's pivot, then shift; composed onto the parent's placement.
      Vec2 shift{pivot.x * (1 - vs) + v.animOffset.x, pivot.y * (1 - vs) + v.animOffset.y};
      // The offset must be updated before the scale, because the shift is measured at the parent's
      // scale. With the pivot at x = 100 and vs = 0.5 the shift is 50, and 100 * 0.5 + 50 leaves
      // the pivot at 100.
      frame.offset = {frame.offset.x + frame.scale * shift.x, frame.offset.y + frame.scale * shift.y};
      frame.scale *= vs;
    }
    // Nothing below resets the flag, so the button's label and icon dim along with it.
    if (Button* button = roles.button; button && button->enabled && !button->interactable)
      frame.dimmed = true;

    Vec2 size = placed.size;
    Vec2 ws = placed.scale;
    float w = size.x * ws.x;
    float h = size.y * ws.y;
    // The transform's pivot is a fraction of the size: 0.5 on a width of 200 puts the left edge
    // 100 before the pivot point.
    Vec2 bottomLeft{pivot.x - object.transform.pivot.x * w, pivot.y - object.transform.pivot.y * h};
    Vec2 a = ToScreen(bottomLeft, frame);
    Vec2 b = ToScreen({bottomLeft.x + w, bottomLeft.y + h}, frame);
    // The y flip and negative scales swap corners, so the minimum and absolute difference restore
    // a top-left corner and a positive size.
    RectF rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    float textScale = frame.scale * std::abs(ws.y);
    // Clipping comes before the object's own items are added, so a mask cuts its own pictures as
    // well as its children. Once nothing is left of the clip, the whole branch can be skipped.
    if (roles.mask) {
      frame.clip = Intersection(frame.clip, rect);
      if (frame.clip.w <= 0 || frame.clip.h <= 0) return;
    }

    for (const auto& c : object.Components()) {
      if (!roles.draws) break;
      if (!c->enabled) continue;
      if (auto* image = dynamic_cast<const Image*>(c.get()))
        Add(DrawItem::Kind::Image, image, object, rect, textScale, frame, image->raycastTarget);
      else if (auto* raw = dynamic_cast<const RawImage*>(c.get()))
        Add(DrawItem::Kind::RawImage, raw, object, rect, textScale, frame, raw->raycastTarget);
      else if (auto* text = dynamic_cast<const Text*>(c.get()))
        Add(DrawItem::Kind::Text, text, object, rect, textScale, frame, text->raycastTarget);
      else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get()); ps && !ps->Particles().empty())
        Add(DrawItem::Kind::Particles, ps, object, rect, frame.scale, frame, false);
    }
    const auto& children = object.Children();
    // Children come after the object's own items, so they lie over it within the same canvas
    // order.
    for (std::uint32_t i : object.DrawnChildren()) Visit(*children[i], frame, placed);
  }
};

}  // namespace

std::vector<DrawItem> BuildDrawList(Scene& scene) {
  Walker walker{scene, {}};
  Frame screen;
  screen.clip = {0, 0, static_cast<float>(scene.screen.width), static_cast<float>(scene.screen.height)};
  walker.Visit(scene.Root(), screen, scene.Root().RootPlacement());
  // The sort must be stable: items of equal order keep their visiting order, which is what puts
  // children above parents.
  std::stable_sort(walker.items.begin(), walker.items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DrawItem> out;
  out.reserve(walker.items.size());
  for (auto& [order, item] : walker.items) out.push_back(item);
  return out;
}

// Uses the plain world placement, so press and clip animation, opacity and masks have no effect on
// the result.
RectF ScreenRectOf(const Scene& scene, const GameObject& object) {
  Vec3 pivot = object.WorldPosition();
  Vec2 size = object.RectSize();
  Vec2 ws = object.WorldScale();
  float w = std::abs(size.x * ws.x);
  float h = std::abs(size.y * ws.y);
  float left = pivot.x - object.transform.pivot.x * w;
  // World y points up, so the top edge lies above the pivot by the remaining fraction: pivot 0.25
  // and height 80 put it 60 higher.
  float top = pivot.y + (1 - object.transform.pivot.y) * h;
  Vec2 screen = scene.camera.WorldToScreenPoint({left, top, 0});
  return {screen.x, screen.y, w, h};
}

}  // namespace plk
