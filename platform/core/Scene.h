#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/Math.h"
#include "platform/base/Random.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Services.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {

class Button;
class InputField;
class Modal;
class ScrollView;

// The logical screen: its size in pixels and the part of it that is safe from notches and bars.
struct Screen {
  int width = 1080;
  int height = 1920;
  RectF safeArea{0, 0, 1080, 1920};
};

// The main camera: converts between screen coordinates (origin top-left, y down) and world space
// (origin at the screen's centre, y up).
struct Camera {
  const Screen* screen = nullptr;
  // What the frame is cleared with before anything draws.
  Color backgroundColor{0, 0, 0, 255};
  Vec3 ScreenToWorldPoint(Vec3 p) const {
    return {p.x - screen->width / 2.f, screen->height / 2.f - p.y, p.z};
  }
  Vec2 WorldToScreenPoint(Vec3 p) const { return {p.x + screen->width / 2.f, screen->height / 2.f - p.y}; }
};

// How a scene is set up when it is made.
struct SceneOptions {
  // Seeds every random draw of the game.
  std::uint64_t seed = 1;
  Screen screen;
  // See Scene::realTime.
  bool realTime = false;
  // Nobody can see the game (the window is minimised or hidden): the economy goes on, but what is only
  // seen holds where it is (clips neither advance nor decode).
  bool hidden = false;
  // The per-application data directory; empty keeps the player's files off disk.
  std::string dataDirectory;
  // Missing ones are filled with quiet stand-ins that the scene owns.
  // The outside world: sound, screen capture, links, the web, the wall clock. Never null.
  Services services;
};

struct StandInServices;

// A template of an object tree: builds it under `parent` and returns its top object.
using Prefab = std::function<GameObject&(GameObject& parent)>;

// The one scene of the game: owns every object, runs the frame loop, the timers and the routines, and
// turns pointer and keyboard input into events on objects. It runs the same with or without a window.
class Scene {
 public:
  Scene(Log& log, PlayerPrefs& prefs, SceneOptions options);
  Scene(Log& log, PlayerPrefs& prefs, std::uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The screen-sized root that every top-level object hangs under.
  GameObject& Root() { return *_root; }
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Builds a copy of the template under `parent` (the root when null) at a local position. Its
  // components are awoken once the whole tree exists.
  GameObject& Instantiate(const Prefab& prefab, GameObject* parent, Vec3 localPosition);
  // Removes the object at the end of this frame, or once `delay` seconds of game time have passed.
  void Destroy(GameObject& object, float delay = 0);
  // Removes the object now (its memory is released at the end of the frame).
  void DestroyImmediate(GameObject& object);

  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // The component of a type on the first active object with the tag, or nullptr.
  template <typename T>
  T* ComponentWithTag(std::string_view tag) const {
    GameObject* object = FindWithTag(tag);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // Components of a type on active objects, in creation order.
  template <typename T>
  T* FindObjectOfType() const {
    for (const TypeEntry& e :
         ComponentsOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
      if (e.component && e.component->Object().ActiveInHierarchy()) return static_cast<T*>(e.component);
    return nullptr;
  }
  // The same components handed to `visit` one by one, gathering none (sums a frame takes over thousands);
  // `visit` must not add or remove components.
  template <typename T, typename Visit>
  void ForEachObjectOfType(Visit&& visit) const {
    for (const TypeEntry& e :
         ComponentsOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
      if (e.component && e.component->Object().ActiveInHierarchy()) visit(*static_cast<T*>(e.component));
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (const TypeEntry& e :
         ComponentsOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
      if (e.component && e.component->Object().ActiveInHierarchy())
        out.push_back(static_cast<T*>(e.component));
    return out;
  }

  // Moves on whenever a component is added or removed or an object is switched on or off: what a query
  // over the components of active objects finds can only differ when this has moved.
  std::uint64_t StructureVersion() const { return _structureVersion; }

  // Tells every component that the application quits (or the scene is about to be reloaded).
  void Quit();
  // Asks whoever runs the scene to replace it, between two frames, by a new one built from the saved
  // state (a change of language). The scene itself goes on until then.
  void RequestReload() { _reloadRequested = true; }
  bool ReloadRequested() const { return _reloadRequested; }
  // A word the scene leaves for the one a reload builds in its place (such as the window to open
  // again); the reload hands it over, and the new scene's components read and clear it.
  std::string reloadNote;
  // Tells scenes apart even when a new one lands at the address of the last (renderer caches).
  std::uint64_t Serial() const { return _serial; }

  // Runs `work` on the main thread at the start of the next frame (after time advances, before
  // input); safe from any thread while the scene exists. Workers that may outlive the scene keep
  // PostQueue() instead, which drops what arrives after the scene ended.
  void Post(std::function<void()> work) { _posted->Post(std::move(work)); }
  std::shared_ptr<MainThreadQueue> PostQueue() const { return _posted; }

  // Awakens everything built so far; from now on new components awaken as soon as they are built.
  void Begin();
  // One frame of game time `dt`: posted work, input, Start, Update, timers, routines, end of frame,
  // removals.
  void Step(double dt);
  double Time() const { return _time; }
  double DeltaTime() const { return _deltaTime; }
  std::int64_t FrameCount() const { return _frame; }

  // Input, in screen coordinates; queued and handled at the start of the next frame.
  void PointerDown(Vec2 p);
  void PointerMove(Vec2 p);
  void PointerUp(Vec2 p);
  void Tap(Vec2 p);
  void TypeText(std::string utf8);
  // A key pressed: a text field being edited takes it; otherwise the top-most open window (see Modal)
  // takes it alone, or, with no window open, each component that handles keys. Tab and Shift+Tab
  // ("ShiftTab"), Left and Right move the focus between the controls in reach, Return and a pad's A
  // ("PadA") press the focused one; the wheel ("WheelUp", "WheelDown") scrolls the list under the pointer.
  // A component inside a window hears keys only while that window is the top-most open one.
  void Key(std::string name);
  // A key let go; every component that handles keys hears it, window or not (a hold ends anywhere).
  void KeyUp(std::string name);
  Vec2 PointerPosition() const { return _pointer; }
  // The pointer is down and has not moved as far as a swipe.
  bool PressHeldStill() const { return _pressed != nullptr && !_moved; }
  // The control Return presses, moved by Tab; null when none (a press of the pointer clears it).
  Button* FocusedControl() const { return _focusedControl; }
  void FocusControl(Button* button) { _focusedControl = button; }
  // Moves the focus to the next (+1) or previous (-1) control the pointer could reach now, in reading
  // order (rows top to bottom, left to right), wrapping round.
  void MoveFocus(int direction);
  // The top-most open window, or null.
  Modal* TopModal() const;
  // Components listening for keys (for checks).
  std::size_t KeyListeners() const { return _keyListeners.size(); }
  InputField* FocusedInput() const { return _focused; }
  void Focus(InputField* field) { _focused = field; }
  // The topmost object under a screen point that takes pointer input, or nullptr.
  GameObject* HitTest(Vec2 p);

  // Timers by name (see Component::Invoke).
  void Invoke(Component& owner, std::string name, double seconds, double interval,
              std::function<void()> call);
  void CancelInvoke(const Component& owner, std::string_view name);
  bool IsInvoking(const Component* owner, std::string_view name) const;
  // Seconds until the next run of the named timer (of any owner), or a negative number when none waits.
  double TimeUntilInvoke(std::string_view name) const;
  void StartCoroutine(Component& owner, Routine routine);
  // Timers waiting to run (for leak checks).
  int PendingTimers() const {
    return static_cast<int>(std::count_if(_timers.begin(), _timers.end(),
                                          [](const TimerSlot& t) { return !t.timer->cancelled; }));
  }
  int RunningRoutines() const;

  // A seed for a private random stream (effects), so they never shift the game's own draws.
  std::uint64_t NewStreamSeed() { return _seed * 0x9E3779B97F4A7C15ull + ++_streams; }

  Log& log;
  PlayerPrefs& prefs;
  Random random;
  Screen screen;
  Camera camera;
  Services services;
  // True in the window: time follows the clock, so nothing may wait for background work (video decoding
  // shows its last picture instead). Headless runs keep it off and stay deterministic.
  bool realTime = false;
  // Motion that only decorates is left out (particles, shakes, pops, drifts, bobbing) and windows and
  // glides fade briefly instead of moving; what the motion told stays told another way.
  bool reducedMotion = false;
  // Nobody can see the game (the window is minimised or hidden): the economy goes on, but what is only
  // seen holds where it is (clips neither advance nor decode).
  bool hidden = false;
  // The per-application data directory, where the player's files live.
  std::string dataDirectory;

 private:
  friend class GameObject;
  friend class EnabledFlag;
  friend class Component;
  struct Timer {
    Component* owner;
    std::string name;
    double due;
    double interval;  // below zero: one shot
    std::function<void()> call;
    std::uint64_t order;
    bool cancelled = false;
  };
  // What the routine waits for is copied out of its frame after every run, so a pass over many
  // waiting routines reads one array and not every frame.
  struct RunningRoutine {
    Component* owner;
    GameObject* object;
    Routine::Handle handle;
    std::uint64_t order = 0;  // when it started: routines ready in the same pass run in this order
    Routine::Wait::Kind waits = Routine::Wait::Kind::None;
    std::int64_t since = 0;
    double until = 0;
  };
  struct PendingDestroy {
    GameObject* object;
    double due;
  };
  struct InputEvent {
    enum class Kind { Down, Move, Up, Text, Key, KeyUp } kind;
    Vec2 position;
    std::string text;
  };

  using Matcher = bool (*)(Component*);
  // The components of one type in creation order, kept up to date as components come and go; a
  // removed one leaves a null until enough have gone to close the gaps.
  struct TypeEntry {
    std::uint64_t order;  // the component's creation order, kept after it is gone
    Component* component;
  };
  struct TypeList {
    Matcher matches;
    std::vector<TypeEntry> items;
    std::size_t holes = 0;
  };
  const std::vector<TypeEntry>& ComponentsOfType(std::type_index type, Matcher matches) const;
  static bool StartsLater(const Component* a, const Component* b);
  // The lists a component of this exact class belongs to (one look-up instead of a cast per list).
  const std::vector<TypeList*>& ListsOf(const Component& component) const;
  void Registered(Component& component);
  // A component that waited to start may be able to now (switched on, awoken or activated).
  void Wake(Component& component);
  // A component out of the per-frame list may belong in it again.
  void WakeUpdates(Component& component);
  void RunUpdates();
  static bool UpdatesLater(const Component* a, const Component* b);
  void Unstarted(Component& component);
  void CancelTimer(Timer& timer);
  void AwakePending();
  void AwakeSubtree(GameObject& object);
  void Unregister(GameObject& object);
  void UnregisterSubtree(GameObject& object);
  void HandleInput(const InputEvent& event);
  void HandleKey(const std::string& key);
  // The controls a tap could reach under `scope`, in reading order.
  std::vector<Button*> FocusableControls(GameObject& scope);
  bool InScope(const GameObject& object, const GameObject* scope) const;
  // The nearest window holding the object, or null.
  Modal* WindowOf(const GameObject& object) const;
  // Scrolls the list under the pointer by wheel notches; false when none is there or it cannot move.
  bool ScrollUnderPointer(int notches);
  void RunTimers();
  void ResumeRoutines(bool endOfFrame);
  bool Resume(RunningRoutine& routine);
  // Stops the routines of objects switched off or destroyed: every routine runs on an active, live
  // object, so after a subtree is switched off or removed these are exactly the subtree's.
  void StopRoutinesOfInactive();
  // Puts a routine that waits some seconds among the sleeping ones, which no frame visits before its time.
  void Sleep(const RunningRoutine& routine);
  void WakeSleepers();
  template <typename Visit>
  void ForEachRoutine(Visit&& visit);
  void ReleaseRemoved();
  void Retag(GameObject& object, const std::string& oldTag);

  std::unique_ptr<StandInServices> _standIns;
  std::shared_ptr<MainThreadQueue> _posted;
  std::uint64_t _serial;
  bool _reloadRequested = false;
  std::unique_ptr<GameObject> _root;
  std::vector<Component*> _components;  // creation order; null after removal until compacted
  std::size_t _componentHoles = 0;
  std::uint64_t _componentOrder = 0;
  // Built, not yet awoken; those of inactive objects leave it and come back when activated.
  std::vector<Component*> _pendingAwake;
  // How many at the front of _pendingAwake the last pass left asleep; AwakePending's passes so far.
  std::size_t _pendingAsleep = 0;
  std::uint64_t _awakePasses = 0;
  // Awaiting Start, a heap by creation order. One that cannot start yet is parked (kept in no list)
  // until something could change that, so waiting costs nothing per frame.
  std::vector<Component*> _unstarted;
  std::vector<Component*> _startNextFrame;  // woken during the start pass behind its position
  bool _starting = false;
  std::uint64_t _startingOrder = 0;
  std::vector<Component*> _updating;  // started components that do per-frame work, in start order
  std::uint64_t _startCount = 0;
  // Back from the parked: those that join this frame's pass ahead of it (a heap by start order), and
  // those merged into the list before the next pass.
  std::vector<Component*> _joinNow;
  std::vector<Component*> _rejoin;
  bool _updatingNow = false;
  std::uint64_t _updatingOrder = 0;
  mutable std::unordered_map<std::type_index, TypeList> _typeCache;
  mutable std::unordered_map<std::type_index, std::vector<TypeList*>> _listsOfClass;
  // Every component by its exact class, so a type's list is first made from the classes that belong to
  // it rather than from a cast of every component.
  std::unordered_map<std::type_index, TypeList> _byClass;
  // Tagged objects in the order they were tagged, so "the first" of a tag is stable.
  std::map<std::string, std::vector<GameObject*>, std::less<>> _tagIndex;
  // A heap, earliest due first (ties in the order they were set); cancelled ones wait to be popped.
  // Due time and order sit in the heap itself, so ordering it touches no timer.
  struct TimerSlot {
    double due;
    std::uint64_t order;
    std::unique_ptr<Timer> timer;
  };
  std::vector<TimerSlot> _timers;
  std::size_t _cancelledTimers = 0;
  std::uint64_t _timerOrder = 0;
  // Routines waiting for a frame, its end or a condition, in the order they started.
  std::vector<RunningRoutine> _routines;
  // Routines waiting some seconds: a heap on when they wake, with stopped ones left empty until then.
  std::vector<RunningRoutine> _sleeping;
  // Those woken in this pass, in the order they started, until each has run.
  std::vector<RunningRoutine> _waking;
  std::vector<std::size_t> _dueStack;
  std::uint64_t _routineOrder = 0;
  std::uint64_t _structureVersion = 0;
  std::vector<Routine::Handle> _resuming;  // routines running right now, innermost last
  std::vector<Routine::Handle> _stopping;  // of those, the ones stopped from inside their own run
  std::vector<PendingDestroy> _pendingDestroy;
  std::vector<std::unique_ptr<GameObject>> _removed;
  std::vector<InputEvent> _input;
  std::uint64_t _seed;
  std::uint64_t _streams = 0;
  bool _begun = false;
  int _building = 0;
  double _time = 0;
  double _deltaTime = 0;
  std::int64_t _frame = 0;

  Vec2 _pointer;
  GameObject* _pressed = nullptr;     // what the pointer went down on
  GameObject* _dragTarget = nullptr;  // nearest drag handler of the press
  Vec2 _pressPosition;
  bool _dragging = false;
  bool _moved = false;  // the press went further than a tap allows
  InputField* _focused = nullptr;
  Button* _focusedControl = nullptr;
  // Components that handle keys, in creation order: a key costs what they are, not every component.
  std::vector<Component*> _keyListeners;
};

}  // namespace plk
