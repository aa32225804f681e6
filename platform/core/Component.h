#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Math.h"

namespace plk {

class Component;
class GameObject;
class Scene;
class Routine;

// Where a pointer went down and where it is now, in screen coordinates (origin top-left, y down).
struct PointerEvent {
  Vec2 pressPosition;
  Vec2 position;
};

// A component's on/off switch. Reads and writes like a bool; switching it on tells the scene, so a
// component that waits to start is looked at again only then.
class EnabledFlag {
 public:
  explicit EnabledFlag(Component& owner) : _owner(owner) {}
  EnabledFlag(const EnabledFlag&) = delete;
  EnabledFlag& operator=(const EnabledFlag&) = delete;
  EnabledFlag& operator=(bool on);
  operator bool() const { return _on; }

 private:
  Component& _owner;
  bool _on = true;
};

// The base of everything that lives on a scene object. The scene calls Awake once when the component is
// created (after the whole template it belongs to is built), Start once before its first frame, Update
// every frame while it is enabled and its object active, and OnDestroy when its object goes.
class Component {
 public:
  virtual ~Component();
  Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // Components alive in the process (for leak checks).
  static int LiveCount();

  virtual void Awake() {}
  virtual void Start() {}
  // Components that keep this empty body are dropped from the per-frame list after their first frame.
  virtual void Update() { _updates = false; }
  virtual void OnDestroy() {}
  // Called when SetEnabled switches the component on or off.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // The application is about to quit, or the scene to be reloaded.
  virtual void OnApplicationQuit() {}

  // What part the component plays in drawing and hit-testing (the draw list asks once per object).
  enum class DrawPart : std::uint8_t { None, Canvas, Button, Mask, Picture };
  virtual DrawPart Part() const { return DrawPart::None; }

  // Pointer handling; the scene sends each event to the nearest object, from the one under the pointer
  // upwards, that has a component answering true.
  virtual bool HandlesClick() const { return false; }
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual bool HandlesPress() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual bool HandlesDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  // Keys pressed while no text field is being edited ("Up", "Space", "1", "WheelDown", ...), and let
  // go. The answer of HandlesKey must not change: the scene notes the component once, when it is added.
  virtual bool HandlesKey() const { return false; }
  virtual void OnKey(std::string_view) {}
  virtual void OnKeyUp(std::string_view) {}

  GameObject& Object() const { return *_object; }
  Scene& GetScene() const;
  template <typename T>
  T* GetComponent() const;

  // Switches the component on or off, telling it (OnEnable/OnDisable) when the state changes.
  void SetEnabled(bool on) {
    if (on == enabled) return;
    enabled = on;
    if (on)
      OnEnable();
    else
      OnDisable();
  }

  // Leaves the per-frame list until ResumeUpdates: for a component with nothing to do for a while (a
  // panel out of sight), so it costs nothing per frame meanwhile.
  void PauseUpdates() { _paused = true; }
  void ResumeUpdates();

  // Timers by operation name, owned by this component: they go when its object is destroyed.
  void Invoke(std::string name, float seconds, std::function<void()> call);
  void InvokeRepeating(std::string name, float seconds, float interval, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;
  // A routine that runs on this component until it ends or the object is deactivated or destroyed.
  void StartCoroutine(Routine routine);

  EnabledFlag enabled{*this};

 private:
  friend class GameObject;
  friend class Scene;
  friend class EnabledFlag;
  GameObject* _object = nullptr;
  std::uint64_t _order = 0;             // registration order in the scene
  std::uint64_t _startOrder = 0;        // order of its Start, the order of its updates
  std::uint32_t _slot = 0;              // index in the scene's list of all components
  std::uint32_t _updateSlot = kNoSlot;  // index in the scene's per-frame list, if there
  int _timers = 0;                      // live timers this component owns
  bool _awoken = false;
  bool _started = false;
  bool _updates = true;
  bool _parked = false;  // waits to start until it is switched on, awoken or its object activated
  bool _gone = false;    // its object was destroyed
  bool _paused = false;  // see PauseUpdates
  // Out of the per-frame list while switched off, inactive or paused; back when that ends.
  bool _updateParked = false;
  static constexpr std::uint32_t kNoSlot = static_cast<std::uint32_t>(-1);
};

}  // namespace plk
