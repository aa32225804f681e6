#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace plk {

// The rectangle transform of an interface element. World space is the logical screen with its origin
// at the centre and y up. `localPosition` is the offset of this element's pivot from its anchor point
// inside the parent's rectangle; with both anchors at the parent's centre (the default) that is simply
// the offset from the parent's centre. Anchors apart stretch the element with the parent.
struct RectTransform {
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  Vec2 sizeDelta{100, 100};
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};

  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
  }
};

// Display-only adjustments that animations and button presses apply on top of the transform; they move
// what the player sees (and can touch) without changing any game-visible position or scale.
struct Visual {
  float pressScale = 1;
  float animScale = 1;
  Vec2 animOffset;
  float alpha = 1;
  // Seen but not touchable: a window on its way out swallows taps on itself and what it holds.
  bool inert = false;
};

// One object of the scene: name, tag, active flag, a place in the hierarchy, a rectangle transform and
// the components that give it behaviour.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  // Objects alive in the process (for leak checks).
  static int LiveCount();

  std::string name;
  RectTransform transform;
  Visual visual;

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned));
    return component;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object's component of type T or the first one below it, depth first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  GameObject* Parent() const { return _parent; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
  GameObject& CreateChild(std::string childName);
  // Moves this object under another parent (nullptr: the scene root), keeping its local transform.
  void SetParent(GameObject* parent);
  // The descendant at a "/"-separated path of names, or nullptr.
  GameObject* Find(std::string_view path) const;
  // The path of names from the scene root, e.g. "Canvas/Status/Money".
  std::string Path() const;

  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag);

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool IsDestroyed() const { return _destroyed; }

  // World placement (see RectTransform).
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  Vec2 WorldScale() const;
  // Size of the rectangle in its own (unscaled) units.
  Vec2 RectSize() const;
  // World position, world scale and rectangle size together.
  struct Placement {
    Vec3 position;
    Vec2 scale{1, 1};
    Vec2 size;
  };
  // This object's placement given its parent's, without walking up to the root: a walk down the tree
  // places every object once.
  Placement PlacedIn(const Placement& parent) const;
  // The root's placement, where such a walk begins.
  Placement RootPlacement() const;

  Scene& GetScene() const { return _scene; }

  // Which of its components play which part in drawing, noted as they are added so the draw walk never
  // has to work it out over a cold tree: bit 31 while the note holds (up to 254 components), bit 30 when
  // one draws, and the index plus one of the first Canvas, Button and RectMask in bytes 0, 1 and 2.
  static constexpr std::uint32_t kRolesKnown = 1u << 31;
  static constexpr std::uint32_t kRolesDraw = 1u << 30;
  std::uint32_t drawRoles = kRolesKnown;
  // The indices of the children the draw walk enters: switched on, and drawing or with children of their
  // own. Worked out again only after one of those changes, so a feed's thousands of resting panels cost
  // a walk nothing.
  const std::vector<std::uint32_t>& DrawnChildren() const;

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);
  void RefreshSubtree(bool parentActive);
  // Children came or went (which may also turn this object from bare into one with children).
  void ChildrenChanged();
  // Whether its parent's walk enters it may have changed.
  void DrawnChanged() {
    if (_parent) _parent->_drawnStale = true;
  }
  // The anchor point of this element in the parent's local frame (relative to the parent's pivot).
  Vec2 AnchorReference() const;
  Vec2 AnchorIn(Vec2 parentSize) const;
  Vec2 SizeIn(Vec2 parentSize) const;

  Scene& _scene;
  std::string _tag;
  GameObject* _parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  mutable std::vector<std::uint32_t> _drawnChildren;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  mutable bool _drawnStale = false;
};

template <typename T>
T* Component::GetComponent() const {
  return _object->GetComponent<T>();
}

}  // namespace plk
