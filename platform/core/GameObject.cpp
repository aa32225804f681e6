/*
 * Keeps a tree of scene objects consistent while it is built, moved, switched on and off, and
 * measured. Parents own their children, and placement is worked out on demand from the root down
 * through each parent. The active state is cached on every object and pushed down the subtree when
 * it changes. Changes that affect drawing only mark a list of drawn children stale, and it is
 * rebuilt at the next request.
 */
#include "platform/core/GameObject.h"

#include <atomic>

#include <algorithm>
#include <utility>

#include "platform/core/Scene.h"

namespace plk {

namespace {
std::atomic<int> liveObjects{0};
}  // namespace

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), _scene(scene) {
  ++liveObjects;
}

GameObject::~GameObject() {
  --liveObjects;
}

int GameObject::LiveCount() {
  return liveObjects;
}

// The back pointer is set first, and the scene hears of the component last, when it is fully in
// place. The reference outlives the move because only the pointer moves into the vector.
void GameObject::Attach(std::unique_ptr<Component> component) {
  component->_object = this;
  Component& c = *component;
  _components.push_back(std::move(component));
  const auto index = static_cast<std::uint32_t>(_components.size());
  // Fills a byte only while it is zero, so the first component of a kind keeps the role. A Button
  // added third stores 3 << 8, which stands for index 2.
  auto first = [&](int shift) {
    if (!(drawRoles >> shift & 0xff)) drawRoles |= index << shift;
  };
  // From the 255th component on the whole note is dropped, known bit included. The switch is then
  // skipped, and DrawnChildren treats the object as one that draws.
  if (index >= 0xff) drawRoles = 0;
  if (drawRoles & kRolesKnown) switch (c.Part()) {
      case Component::DrawPart::None:
        break;
      case Component::DrawPart::Canvas:
        first(0);
        break;
      case Component::DrawPart::Button:
        first(8);
        break;
      case Component::DrawPart::Mask:
        first(16);
        break;
      case Component::DrawPart::Picture:
        drawRoles |= kRolesDraw;
        break;
    }
  DrawnChanged();
  _scene.Registered(c);
}

// Both lists go stale: this object's, because it holds indices that may have shifted, and the
// parent's, because having children decides whether this object is entered.
void GameObject::ChildrenChanged() {
  _drawnStale = true;
  DrawnChanged();
}

const std::vector<std::uint32_t>& GameObject::DrawnChildren() const {
  if (!_drawnStale) return _drawnChildren;
  _drawnStale = false;
  _drawnChildren.clear();
  for (std::size_t i = 0; i < _children.size(); ++i) {
    const GameObject& child = *_children[i];
    // Without a valid note the child counts as drawing, so nothing visible is left out.
    const bool draws = !(child.drawRoles & kRolesKnown) || (child.drawRoles & kRolesDraw);
    if (child._activeSelf && (draws || !child._children.empty()))
      _drawnChildren.push_back(static_cast<std::uint32_t>(i));
  }
  return _drawnChildren;
}

GameObject& GameObject::CreateChild(std::string childName) {
  return _scene.CreateObject(std::move(childName), this);
}

void GameObject::SetTag(std::string tag) {
  // The new tag is in place before the scene is told, and the old one goes along so the scene
  // knows both.
  std::string old = std::exchange(_tag, std::move(tag));
  _scene.Retag(*this, old);
}

void GameObject::SetParent(GameObject* parent) {
  if (!parent) parent = &_scene.Root();
  if (parent == _parent) return;
  // The walk starts at the new parent itself, so an object can't become its own child either. The
  // root is turned away here too when the new parent lies in its tree.
  for (GameObject* p = parent; p; p = p->_parent)
    if (p == this) return;  // would make a cycle
  auto& siblings = _parent->_children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
  // Ownership is held here while the old slot is erased; otherwise the erase would destroy this
  // object in the middle of its own method.
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings.erase(it);
  _parent->ChildrenChanged();
  _parent = parent;
  parent->_children.push_back(std::move(self));
  parent->ChildrenChanged();
  // The new parent may be switched on or off differently, so the cached state is worked out again
  // once the move is complete.
  RefreshActive(parent->_activeInHierarchy);
}

// Siblings may share a name: for "A/B", when the first A holds no B, the search goes on to the
// next A. Inactive objects are found, destroyed ones skipped.
GameObject* GameObject::Find(std::string_view path) const {
  std::string_view head = path.substr(0, path.find('/'));
  std::string_view rest = head.size() < path.size() ? path.substr(head.size() + 1) : std::string_view{};
  for (const auto& child : _children) {
    if (child->_destroyed || child->name != head) continue;
    if (rest.empty()) return child.get();
    if (GameObject* found = child->Find(rest)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  if (!_parent) return {};
  std::string up = _parent->Path();
  return up.empty() ? name : up + "/" + name;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  DrawnChanged();
  RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool was = _activeInHierarchy;
  RefreshSubtree(parentActive);
  // Once for the whole subtree, after it is switched off: a routine runs only on an active object.
  if (was && !_activeInHierarchy) _scene.StopRoutinesOfInactive();
}

void GameObject::RefreshSubtree(bool parentActive) {
  bool now = parentActive && _activeSelf;
  // An unchanged state ends the descent, because what lies below depends on this object only
  // through that state.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  ++_scene._structureVersion;
  if (now) _scene.AwakeSubtree(*this);
  for (auto& child : _children) child->RefreshSubtree(now);
}

// Anchors 0 and 1 in a parent 400 wide with sizeDelta -20 give 380; equal anchors leave sizeDelta
// alone.
Vec2 GameObject::SizeIn(Vec2 parentSize) const {
  return {parentSize.x * (transform.anchorMax.x - transform.anchorMin.x) + transform.sizeDelta.x,
          parentSize.y * (transform.anchorMax.y - transform.anchorMin.y) + transform.sizeDelta.y};
}

Vec2 GameObject::RectSize() const {
  if (!_parent) return {static_cast<float>(_scene.screen.width), static_cast<float>(_scene.screen.height)};
  return SizeIn(_parent->RectSize());
}

// Needs a parent. The anchor point is taken between the two anchors at this object's own pivot,
// then measured from the parent's pivot. With both anchors at 0, a centred parent pivot and a
// width of 400, x is -200. The root counts as centred whatever its pivot says.
Vec2 GameObject::AnchorIn(Vec2 parentSize) const {
  const RectTransform& p = _parent->transform;
  const RectTransform& t = transform;
  float ax = t.anchorMin.x + (t.anchorMax.x - t.anchorMin.x) * t.pivot.x;
  float ay = t.anchorMin.y + (t.anchorMax.y - t.anchorMin.y) * t.pivot.y;
  Vec2 parentPivot = _parent->_parent ? p.pivot : Vec2{0.5f, 0.5f};
  return {(ax - parentPivot.x) * parentSize.x, (ay - parentPivot.y) * parentSize.y};
}

Vec2 GameObject::AnchorReference() const {
  return AnchorIn(_parent->RectSize());
}

// Only the parent's scale applies to the offset; the object's own scale affects what lies below
// it. Depth is added unscaled.
Vec3 GameObject::WorldPosition() const {
  if (!_parent) return {};
  Vec3 base = _parent->WorldPosition();
  Vec2 scale = _parent->WorldScale();
  Vec2 anchor = AnchorReference();
  return {base.x + scale.x * (anchor.x + transform.localPosition.x),
          base.y + scale.y * (anchor.y + transform.localPosition.y), base.z + transform.localPosition.z};
}

GameObject::Placement GameObject::RootPlacement() const {
  const GameObject& root = _scene.Root();
  return {root.WorldPosition(), root.WorldScale(), root.RectSize()};
}

GameObject::Placement GameObject::PlacedIn(const Placement& parent) const {
  // The root ignores the argument, since AnchorIn needs a parent.
  if (!_parent) return RootPlacement();
  // The same arithmetic as WorldPosition, WorldScale and RectSize, so both ways give the same bits.
  Vec2 anchor = AnchorIn(parent.size);
  Placement out;
  out.position = {parent.position.x + parent.scale.x * (anchor.x + transform.localPosition.x),
                  parent.position.y + parent.scale.y * (anchor.y + transform.localPosition.y),
                  parent.position.z + transform.localPosition.z};
  out.scale = {parent.scale.x * transform.localScale.x, parent.scale.y * transform.localScale.y};
  out.size = SizeIn(parent.size);
  return out;
}

// Inverts WorldPosition: with base 10, scale 2 and anchor 5, world x 40 gives (40 - 10) / 2 - 5 =
// 10. At scale zero every local offset lands on the same spot, so 0 is stored. The root stays put.
void GameObject::SetWorldPosition(Vec3 world) {
  if (!_parent) return;
  Vec3 base = _parent->WorldPosition();
  Vec2 scale = _parent->WorldScale();
  Vec2 anchor = AnchorReference();
  transform.localPosition = {scale.x != 0 ? (world.x - base.x) / scale.x - anchor.x : 0,
                             scale.y != 0 ? (world.y - base.y) / scale.y - anchor.y : 0, world.z - base.z};
}

Vec2 GameObject::WorldScale() const {
  if (!_parent) return {1, 1};
  Vec2 up = _parent->WorldScale();
  return {up.x * transform.localScale.x, up.y * transform.localScale.y};
}

}  // namespace plk
