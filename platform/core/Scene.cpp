#include "platform/core/Scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <typeinfo>

#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/InputField.h"
#include "platform/core/Modal.h"
#include "platform/core/ScrollView.h"
#include "platform/core/StandInServices.h"

namespace plk {

namespace {
// A press that moves further than this (logical pixels) becomes a drag instead of a tap.
constexpr float kDragThreshold = 24;
// Repeating timers catch up after a long frame, but never more than this many runs in one frame.
constexpr int kMaxCatchUp = 10000;
// Sleeping routines due at once up to this many leave the heap one by one; more, in one pass over it.
constexpr std::size_t kFewWaking = 64;
// Routines each list has room for from the start (a deal starts one on every panel of a channel), in a
// few megabytes of address space a list, untouched until used.
constexpr std::size_t kRoutineRoom = std::size_t{1} << 16;
// Gaps left by removals are closed once they are this many and half of a list.
constexpr std::size_t kFewHoles = 64;

// Heap order: true when `a` is due after `b`. An object, not a function, so the heap's loops inline it:
// a large channel's per-second tick moves every panel's timer through the heap.
struct Later {
  template <typename Slot>
  bool operator()(const Slot& a, const Slot& b) const {
    return a.due > b.due || (a.due == b.due && a.order > b.order);
  }
};

// The same for sleeping routines: true when `a` wakes after `b`.
struct WakesLater {
  template <typename Sleeper>
  bool operator()(const Sleeper& a, const Sleeper& b) const {
    return a.until > b.until || (a.until == b.until && a.order > b.order);
  }
};

template <typename Routine>
bool StartedEarlier(const Routine& a, const Routine& b) {
  return a.order < b.order;
}

std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// "SaveScript on Canvas/Save": the component's class and its object, for a log line.
std::string Describe(const Component& component) {
  std::string type = typeid(component).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(type.c_str(), nullptr, nullptr, &status), std::free);
  if (status == 0 && readable) type = readable.get();
  if (auto scope = type.rfind("::"); scope != std::string::npos && type.find('<') == std::string::npos)
    type.erase(0, scope + 2);
  std::string path = component.Object().Path();
  return path.empty() ? type : type + " on " + path;
}

// A piece of work that threw, as its log line names it: `Timer "AutoSave" of SaveScript on Canvas/Save`.
struct Work {
  const char* kind;
  const std::string* name = nullptr;
  const Component* owner = nullptr;
};

// The scene's one answer to work that throws (a routine, a timer, posted work): one error line naming the
// work and what it said, and the frame goes on. Even the line may not fit in memory; the work ends anyway.
void ReportFailure(Log& log, const Work& work, const std::exception_ptr& error) noexcept {
  try {
    std::string line = work.kind;
    if (work.name) line += " \"" + *work.name + "\"";
    if (work.owner) line += " of " + Describe(*work.owner);
    log.Error(line + " failed: " + ExceptionText(error));
  } catch (...) {
  }
}

SceneOptions Seeded(std::uint64_t seed) {
  SceneOptions options;
  options.seed = seed;
  return options;
}
}  // namespace

Scene::Scene(Log& sceneLog, PlayerPrefs& scenePrefs, SceneOptions options)
    : log(sceneLog),
      prefs(scenePrefs),
      random(options.seed),
      screen(options.screen),
      realTime(options.realTime),
      dataDirectory(std::move(options.dataDirectory)),
      _posted(std::make_shared<MainThreadQueue>()),
      _serial(NextSerial()),
      _seed(options.seed) {
  camera.screen = &screen;
  // Room for a crowd of routines starting or waking together (a deal starts one on every panel), so
  // that frame does not regrow and copy the lists. Only the pages in use are ever touched.
  for (auto* list : {&_routines, &_sleeping, &_waking}) list->reserve(kRoutineRoom);
  const Services& given = options.services;
  if (!given.audio || !given.capture || !given.urls || !given.web || !given.clock || !given.jobs)
    _standIns = std::make_unique<StandInServices>();
  services = _standIns ? _standIns->Fill(given) : given;
  _root = std::make_unique<GameObject>(*this, "");
}

Scene::Scene(Log& sceneLog, PlayerPrefs& scenePrefs, std::uint64_t seed)
    : Scene(sceneLog, scenePrefs, Seeded(seed)) {}

Scene::~Scene() {
  _posted->Close();
  // Entries of routines stopped by a removal stay empty until the next frame sweeps them out.
  ForEachRoutine([](RunningRoutine& r) {
    if (r.handle) r.handle.destroy();
  });
  _routines.clear();
  _sleeping.clear();
  _waking.clear();
  _timers.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  if (!parent) parent = _root.get();
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  object._parent = parent;
  object._activeInHierarchy = parent->_activeInHierarchy;
  parent->_children.push_back(std::move(owned));
  parent->ChildrenChanged();
  return object;
}

GameObject& Scene::Instantiate(const Prefab& prefab, GameObject* parent, Vec3 localPosition) {
  ++_building;
  GameObject& object = prefab(parent ? *parent : *_root);
  object.transform.localPosition = localPosition;
  --_building;
  if (_begun && _building == 0) AwakePending();
  return object;
}

void Scene::Registered(Component& component) {
  ++_structureVersion;
  component._order = _componentOrder++;
  component._slot = static_cast<std::uint32_t>(_components.size());
  _components.push_back(&component);
  Unstarted(component);
  _pendingAwake.push_back(&component);
  for (TypeList* list : ListsOf(component)) list->items.push_back({component._order, &component});
  _byClass[typeid(component)].items.push_back({component._order, &component});
  if (component.HandlesKey()) _keyListeners.push_back(&component);
  if (_begun && _building == 0) AwakePending();
}

void Scene::Unstarted(Component& component) {
  _unstarted.push_back(&component);
  std::push_heap(_unstarted.begin(), _unstarted.end(), StartsLater);
}

void Scene::Wake(Component& component) {
  if (!component._parked || component._gone) return;
  component._parked = false;
  // In the middle of the start pass, one already passed over waits for the next frame, as it would
  // have in a walk of every waiting component.
  if (_starting && component._order < _startingOrder)
    _startNextFrame.push_back(&component);
  else
    Unstarted(component);
}

void Scene::Quit() {
  for (std::size_t i = 0; i < _components.size(); ++i)
    if (Component* c = _components[i]; c && c->_awoken) c->OnApplicationQuit();
}

void Scene::Begin() {
  _begun = true;
  AwakePending();
}

void Scene::AwakePending() {
  // Those before _pendingAsleep were found asleep, and no object was switched on since (that starts a
  // whole pass again): only newer ones can wake. A channel's thousands of panels, each made on its own,
  // would otherwise pass over every component of every closed window again.
  const std::size_t from = std::min(_pendingAsleep, _pendingAwake.size());
  const std::uint64_t pass = ++_awakePasses;
  // Awake may build more objects; they join the end of the list.
  for (std::size_t i = from; i < _pendingAwake.size(); ++i) {
    Component* c = _pendingAwake[i];
    if (c && !c->_awoken && !c->_gone && c->_object->ActiveInHierarchy() && !c->_object->IsDestroyed()) {
      c->_awoken = true;
      c->Awake();
      Wake(*c);
    }
  }
  // Components of inactive objects wait for their object to be activated. A pass that ran inside this
  // one moved the list under it: then the next pass looks at all of it again.
  const bool nested = _awakePasses != pass;
  auto awake = [](Component* c) { return !c || c->_awoken || c->_gone; };
  const auto keep =
      nested ? _pendingAwake.begin() : _pendingAwake.begin() + static_cast<std::ptrdiff_t>(from);
  _pendingAwake.erase(std::remove_if(keep, _pendingAwake.end(), awake), _pendingAwake.end());
  _pendingAsleep = nested ? 0 : _pendingAwake.size();
}

void Scene::AwakeSubtree(GameObject& object) {
  _pendingAsleep = 0;  // what waited for this object may wake now
  // Called for each object of a subtree as it becomes active.
  for (auto& owned : object._components) {
    Wake(*owned);
    WakeUpdates(*owned);
  }
  if (_begun && _building == 0) AwakePending();
}

const std::vector<Scene::TypeList*>& Scene::ListsOf(const Component& component) const {
  std::type_index type = typeid(component);
  auto it = _listsOfClass.find(type);
  if (it != _listsOfClass.end()) return it->second;
  std::vector<TypeList*> lists;
  for (auto& [listType, list] : _typeCache)
    if (list.matches(const_cast<Component*>(&component))) lists.push_back(&list);
  return _listsOfClass.emplace(type, std::move(lists)).first->second;
}

bool Scene::StartsLater(const Component* a, const Component* b) {
  return a->_order > b->_order;
}

const std::vector<Scene::TypeEntry>& Scene::ComponentsOfType(std::type_index type, Matcher matches) const {
  auto it = _typeCache.find(type);
  if (it != _typeCache.end()) return it->second.items;
  TypeList list{matches, {}, 0};
  std::size_t classes = 0;
  for (const auto& [exact, members] : _byClass) {
    auto live = std::find_if(members.items.begin(), members.items.end(),
                             [](const TypeEntry& e) { return e.component != nullptr; });
    if (live == members.items.end() || !matches(live->component)) continue;
    ++classes;
    for (const TypeEntry& e : members.items)
      if (e.component) list.items.push_back(e);
  }
  if (classes > 1)
    std::sort(list.items.begin(), list.items.end(),
              [](const TypeEntry& a, const TypeEntry& b) { return a.order < b.order; });
  // A new list: which classes belong to it is worked out again as they are next met.
  _listsOfClass.clear();
  return _typeCache.emplace(type, std::move(list)).first->second.items;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  auto it = _tagIndex.find(tag);
  if (it == _tagIndex.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->ActiveInHierarchy()) return o;
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = _tagIndex.find(tag);
  if (it == _tagIndex.end()) return out;
  for (GameObject* o : it->second)
    if (o->ActiveInHierarchy()) out.push_back(o);
  return out;
}

void Scene::Retag(GameObject& object, const std::string& oldTag) {
  if (!oldTag.empty())
    if (auto it = _tagIndex.find(oldTag); it != _tagIndex.end()) std::erase(it->second, &object);
  if (!object.Tag().empty() && !object.IsDestroyed()) _tagIndex[object.Tag()].push_back(&object);
}

void Scene::Destroy(GameObject& object, float delay) {
  _pendingDestroy.push_back({&object, _time + std::max(0.f, delay)});
}

void Scene::DestroyImmediate(GameObject& object) {
  if (object._destroyed || &object == _root.get()) return;
  Unregister(object);
  GameObject* parent = object._parent;
  auto& siblings = parent->_children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &object; });
  if (it != siblings.end()) {
    _removed.push_back(std::move(*it));
    siblings.erase(it);
    parent->ChildrenChanged();
  }
}

void Scene::Unregister(GameObject& object) {
  UnregisterSubtree(object);
  StopRoutinesOfInactive();
}

void Scene::UnregisterSubtree(GameObject& object) {
  ++_structureVersion;
  object._destroyed = true;
  if (!object.Tag().empty())
    if (auto it = _tagIndex.find(object.Tag()); it != _tagIndex.end()) std::erase(it->second, &object);
  for (auto& child : object._children) UnregisterSubtree(*child);
  for (auto& c : object._components) c->OnDestroy();
  for (auto& c : object._components) {
    Component* raw = c.get();
    if (raw->_gone) continue;
    // Lists that may still hold it skip it from now on and drop it before its memory goes.
    raw->_gone = true;
    _components[raw->_slot] = nullptr;
    if (raw->HandlesKey()) std::erase(_keyListeners, raw);
    if (raw == _focusedControl) _focusedControl = nullptr;
    ++_componentHoles;
    if (raw->_updateSlot != Component::kNoSlot) _updating[raw->_updateSlot] = nullptr;
    std::vector<TypeList*> lists = ListsOf(*raw);
    lists.push_back(&_byClass[typeid(*raw)]);
    for (TypeList* list : lists) {
      auto at = std::lower_bound(list->items.begin(), list->items.end(), raw->_order,
                                 [](const TypeEntry& e, std::uint64_t order) { return e.order < order; });
      if (at != list->items.end() && at->component == raw) {
        at->component = nullptr;
        ++list->holes;
      }
    }
    if (raw->_timers > 0)
      for (auto& t : _timers)
        if (t.timer->owner == raw && !t.timer->cancelled) CancelTimer(*t.timer);
  }
  if (_focused && &_focused->Object() == &object) _focused = nullptr;
  if (_pressed == &object) _pressed = nullptr;
  if (_dragTarget == &object) _dragTarget = nullptr;
}

void Scene::Step(double dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  if (!_begun) Begin();
  ++_frame;
  _deltaTime = dt;
  _time += dt;

  _posted->Drain([this](std::exception_ptr error) { ReportFailure(log, {"Posted work"}, error); });
  auto events = std::move(_input);
  _input.clear();
  for (const auto& e : events) HandleInput(e);

  // Start every awoken component before its first update (including ones created during Start), in
  // creation order; one that cannot start yet is parked until it is woken.
  _starting = true;
  while (!_unstarted.empty()) {
    std::pop_heap(_unstarted.begin(), _unstarted.end(), StartsLater);
    Component* c = _unstarted.back();
    _unstarted.pop_back();
    if (c->_gone || c->_started || c->_parked) continue;
    _startingOrder = c->_order;
    if (c->_awoken && c->enabled && c->_object->ActiveInHierarchy()) {
      c->_started = true;
      c->_startOrder = _startCount++;
      c->Start();
      if (!c->_gone) {
        c->_updateSlot = static_cast<std::uint32_t>(_updating.size());
        _updating.push_back(c);
      }
    } else {
      c->_parked = true;
    }
  }
  _starting = false;
  for (Component* c : _startNextFrame) Unstarted(*c);
  _startNextFrame.clear();

  RunUpdates();
  RunTimers();
  ResumeRoutines(false);
  ResumeRoutines(true);

  // Delayed and end-of-frame removals.
  auto due = std::partition(_pendingDestroy.begin(), _pendingDestroy.end(),
                            [&](const PendingDestroy& p) { return p.due > _time + 1e-9; });
  std::vector<PendingDestroy> now(due, _pendingDestroy.end());
  _pendingDestroy.erase(due, _pendingDestroy.end());
  for (const auto& p : now) {
    if (!p.object->IsDestroyed()) DestroyImmediate(*p.object);
  }
  ReleaseRemoved();
}

bool Scene::UpdatesLater(const Component* a, const Component* b) {
  return a->_startOrder > b->_startOrder;
}

void Scene::WakeUpdates(Component& c) {
  if (!c._updateParked || c._gone || c._paused || !c.enabled || !c._object->ActiveInHierarchy()) return;
  c._updateParked = false;
  // One that comes after the component updating now still updates this frame, as it would have had it
  // never left the list; one before it waits for the next frame.
  if (_updatingNow && c._startOrder > _updatingOrder) {
    _joinNow.push_back(&c);
    std::push_heap(_joinNow.begin(), _joinNow.end(), UpdatesLater);
  } else {
    _rejoin.push_back(&c);
  }
}

void Scene::RunUpdates() {
  auto earlier = [](Component* a, Component* b) { return a->_startOrder < b->_startOrder; };
  std::erase_if(_rejoin, [](Component* c) { return c->_gone || c->_updateParked || !c->_updates; });
  bool changed = false;
  if (!_rejoin.empty()) {
    std::sort(_rejoin.begin(), _rejoin.end(), earlier);
    _rejoin.erase(std::unique(_rejoin.begin(), _rejoin.end()), _rejoin.end());
    std::erase(_updating, nullptr);
    std::vector<Component*> merged;
    merged.reserve(_updating.size() + _rejoin.size());
    std::merge(_updating.begin(), _updating.end(), _rejoin.begin(), _rejoin.end(), std::back_inserter(merged),
               earlier);
    _updating = std::move(merged);
    _rejoin.clear();
    for (std::size_t i = 0; i < _updating.size(); ++i)
      _updating[i]->_updateSlot = static_cast<std::uint32_t>(i);
  }
  // Updates one component; false when it leaves the list: switched off, inactive or paused (parked
  // until that ends), or without per-frame work of its own (for good).
  auto run = [&](Component* c) {
    _updatingOrder = c->_startOrder;
    if (!c->enabled || !c->_object->ActiveInHierarchy() || c->_paused) {
      c->_updateParked = true;
      return false;
    }
    c->Update();
    if (c->_gone || !c->_updates) return false;
    if (c->_paused) {
      c->_updateParked = true;
      return false;
    }
    return true;
  };
  auto joinBefore = [&](std::uint64_t order) {
    while (!_joinNow.empty() && _joinNow.front()->_startOrder < order) {
      std::pop_heap(_joinNow.begin(), _joinNow.end(), UpdatesLater);
      Component* c = _joinNow.back();
      _joinNow.pop_back();
      if (!c->_gone && !c->_updateParked && run(c)) _rejoin.push_back(c);
    }
  };
  _updatingNow = true;
  const std::size_t count = _updating.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = _updating[i];
    if (!c) {
      changed = true;
      continue;
    }
    joinBefore(c->_startOrder);
    if (!_updating[i]) continue;  // removed by one that joined
    if (!run(c)) {
      if (_updating[i]) {
        _updating[i] = nullptr;
        c->_updateSlot = Component::kNoSlot;
      }
      changed = true;
    }
  }
  joinBefore(std::numeric_limits<std::uint64_t>::max());
  _updatingNow = false;
  if (changed) {
    std::erase(_updating, nullptr);
    for (std::size_t i = 0; i < _updating.size(); ++i)
      _updating[i]->_updateSlot = static_cast<std::uint32_t>(i);
  }
}

void Scene::ReleaseRemoved() {
  if (_removed.empty()) return;
  // Pending removals and waiting lists that pointed into the released trees must go first.
  std::erase_if(_pendingDestroy, [](const PendingDestroy& p) { return p.object->IsDestroyed(); });
  auto gone = [](Component* c) { return !c || c->_gone; };
  std::erase_if(_pendingAwake, gone);
  _pendingAsleep = 0;
  if (std::erase_if(_unstarted, gone) > 0) std::make_heap(_unstarted.begin(), _unstarted.end(), StartsLater);
  std::erase_if(_startNextFrame, gone);
  std::erase_if(_rejoin, gone);
  _removed.clear();
  if (_componentHoles > kFewHoles && _componentHoles * 2 > _components.size()) {
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i)
      _components[i]->_slot = static_cast<std::uint32_t>(i);
    _componentHoles = 0;
  }
  for (auto* lists : {&_typeCache, &_byClass})
    for (auto& [type, list] : *lists)
      if (list.holes > kFewHoles && list.holes * 2 > list.items.size()) {
        std::erase_if(list.items, [](const TypeEntry& e) { return !e.component; });
        list.holes = 0;
      }
  if (_cancelledTimers > kFewHoles && _cancelledTimers * 2 > _timers.size()) {
    std::erase_if(_timers, [](const TimerSlot& t) { return t.timer->cancelled; });
    std::make_heap(_timers.begin(), _timers.end(), Later());
    _cancelledTimers = 0;
  }
}

void Scene::Invoke(Component& owner, std::string name, double seconds, double interval,
                   std::function<void()> call) {
  const double due = _time + std::max(0.0, seconds);
  const std::uint64_t order = _timerOrder++;
  _timers.push_back(
      {due, order,
       std::make_unique<Timer>(Timer{&owner, std::move(name), due, interval, std::move(call), order})});
  std::push_heap(_timers.begin(), _timers.end(), Later());
  ++owner._timers;
}

void Scene::CancelTimer(Timer& t) {
  t.cancelled = true;
  --t.owner->_timers;
  ++_cancelledTimers;
}

void Scene::CancelInvoke(const Component& owner, std::string_view name) {
  if (owner._timers == 0) return;
  for (auto& t : _timers)
    if (!t.timer->cancelled && t.timer->owner == &owner && t.timer->name == name) CancelTimer(*t.timer);
}

bool Scene::IsInvoking(const Component* owner, std::string_view name) const {
  if (owner && owner->_timers == 0) return false;
  return std::any_of(_timers.begin(), _timers.end(), [&](const TimerSlot& slot) {
    const Timer& t = *slot.timer;
    return !t.cancelled && (owner == nullptr || t.owner == owner) && t.name == name;
  });
}

double Scene::TimeUntilInvoke(std::string_view name) const {
  double best = -1;
  for (const auto& slot : _timers)
    if (const Timer* t = slot.timer.get();
        !t->cancelled && t->name == name && (best < 0 || t->due - _time < best))
      best = std::max(0.0, t->due - _time);
  return best;
}

void Scene::RunTimers() {
  const Later later;
  for (int runs = 0; runs < kMaxCatchUp; ++runs) {
    // The earliest due timer first; ties in the order they were set.
    while (!_timers.empty() && _timers.front().timer->cancelled) {
      std::pop_heap(_timers.begin(), _timers.end(), later);
      _timers.pop_back();
      --_cancelledTimers;
    }
    if (_timers.empty() || _timers.front().due > _time + 1e-9) break;
    std::pop_heap(_timers.begin(), _timers.end(), later);
    Timer* next = _timers.back().timer.get();
    std::function<void()> call;
    std::unique_ptr<Timer> spent;  // a one-shot's, kept to name it should it throw
    if (next->interval > 0) {
      call = next->call;
      next->due += next->interval;
      _timers.back().due = next->due;
      std::push_heap(_timers.begin(), _timers.end(), later);
    } else {
      call = std::move(next->call);
      --next->owner->_timers;
      spent = std::move(_timers.back().timer);
      _timers.pop_back();
    }
    // A repeating timer that throws runs again at its next time.
    try {
      call();
    } catch (...) {
      ReportFailure(log, {"Timer", &next->name, next->owner}, std::current_exception());
    }
  }
}

void Scene::StartCoroutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  RunningRoutine r{&owner, &owner.Object(), h, ++_routineOrder};
  if (!Resume(r)) return;
  // Its first run may already have deactivated or destroyed its own object.
  if (!owner.Object().ActiveInHierarchy() || owner.Object().IsDestroyed())
    r.handle.destroy();
  else if (r.waits == Routine::Wait::Kind::Seconds)
    Sleep(r);
  else
    _routines.push_back(r);
}

void Scene::Sleep(const RunningRoutine& routine) {
  _sleeping.push_back(routine);
  std::push_heap(_sleeping.begin(), _sleeping.end(), WakesLater{});
}

template <typename Visit>
void Scene::ForEachRoutine(Visit&& visit) {
  for (auto* list : {&_routines, &_sleeping, &_waking})
    for (RunningRoutine& r : *list) visit(r);
}

int Scene::RunningRoutines() const {
  int running = 0;
  for (const auto* list : {&_routines, &_sleeping, &_waking})
    running += static_cast<int>(std::count_if(
        list->begin(), list->end(), [](const RunningRoutine& r) { return static_cast<bool>(r.handle); }));
  return running;
}

bool Scene::Resume(RunningRoutine& r) {
  _resuming.push_back(r.handle);
  r.handle.resume();
  _resuming.pop_back();
  // Stopped while it ran (it deactivated or destroyed its own object): it ends at the wait it reached.
  bool stopped = std::erase(_stopping, r.handle) > 0;
  if (stopped || r.handle.done()) {
    if (const std::exception_ptr& error = r.handle.promise().error)
      ReportFailure(log, {"Routine", nullptr, r.owner}, error);
    r.handle.destroy();
    return false;
  }
  Routine::Wait& w = r.handle.promise().wait;
  w.frame = _frame;
  if (w.kind == Routine::Wait::Kind::Seconds) w.until = _time + w.seconds;
  r.waits = w.kind;
  r.since = w.frame;
  r.until = w.until;
  return true;
}

void Scene::WakeSleepers() {
  // The sleepers whose time has come join this pass; the rest are not looked at. Those due are the
  // heap's top: the root and, below any due one, its due children.
  auto due = [this](const RunningRoutine& r) { return !r.handle || _time + 1e-9 >= r.until; };
  if (_sleeping.empty() || !due(_sleeping.front())) return;
  std::size_t count = 0;
  std::vector<std::size_t>& stack = _dueStack;
  stack.assign(1, 0);
  while (!stack.empty()) {
    const std::size_t at = stack.back();
    stack.pop_back();
    ++count;
    for (std::size_t child = 2 * at + 1; child <= 2 * at + 2 && child < _sleeping.size(); ++child)
      if (due(_sleeping[child])) stack.push_back(child);
  }
  auto wake = [this](const RunningRoutine& r) {
    if (r.handle) _waking.push_back(r);
  };
  const WakesLater later;
  if (count <= kFewWaking) {
    // By the front, not by the count: a stopped one below counts as due but may come out later.
    while (!_sleeping.empty() && due(_sleeping.front())) {
      std::pop_heap(_sleeping.begin(), _sleeping.end(), later);
      wake(_sleeping.back());
      _sleeping.pop_back();
    }
  } else {
    // A crowd (a deal's routine on every panel) in one pass, and the rest made a heap again.
    auto rest =
        std::partition(_sleeping.begin(), _sleeping.end(), [&](const RunningRoutine& r) { return !due(r); });
    std::for_each(rest, _sleeping.end(), wake);
    _sleeping.erase(rest, _sleeping.end());
    std::make_heap(_sleeping.begin(), _sleeping.end(), later);
  }
  // Often in order already: routines that went to sleep together wake together.
  if (!std::is_sorted(_waking.begin(), _waking.end(), StartedEarlier<RunningRoutine>))
    std::sort(_waking.begin(), _waking.end(), StartedEarlier<RunningRoutine>);
}

void Scene::ResumeRoutines(bool endOfFrame) {
  if (!endOfFrame) WakeSleepers();
  // Routines started during this pass wait for the next one. The two lists are walked as one, in the
  // order the routines started.
  const std::size_t count = _routines.size();
  bool rejoined = false;
  std::size_t i = 0, j = 0;
  while (i < count || j < _waking.size()) {
    const bool waking = j < _waking.size() && (i >= count || _waking[j].order < _routines[i].order);
    const std::size_t at = waking ? j++ : i++;
    auto entry = [&]() -> RunningRoutine& { return waking ? _waking[at] : _routines[at]; };
    const RunningRoutine& r = entry();
    if (!r.handle) continue;
    bool ready = waking;
    if (!waking) switch (r.waits) {
        case Routine::Wait::Kind::EndOfFrame:
          ready = endOfFrame;
          break;
        case Routine::Wait::Kind::NextFrame:
          ready = !endOfFrame && _frame > r.since;
          break;
        case Routine::Wait::Kind::Seconds:
          break;  // never here: those sleep until WakeSleepers hands them over
        case Routine::Wait::Kind::Until: {
          const Routine::Wait& w = r.handle.promise().wait;
          if (endOfFrame || !w.condition) {
            ready = !endOfFrame;
            break;
          }
          // The condition is the routine's own code: one that throws ends the routine as its body would.
          try {
            ready = w.condition();
          } catch (...) {
            RunningRoutine& failed = entry();
            ReportFailure(log, {"Routine", nullptr, failed.owner}, std::current_exception());
            failed.handle.destroy();
            failed.handle = {};
          }
          break;
        }
        case Routine::Wait::Kind::None:
          ready = !endOfFrame;
          break;
      }
    if (!ready) continue;
    // Its run may start routines, which moves the list.
    RunningRoutine copy = r;
    const bool waits = Resume(copy);
    RunningRoutine& now = entry();
    if (!now.handle) continue;  // stopped while it ran; Resume freed it
    if (!waits) {
      now.handle = {};
    } else if (copy.waits == Routine::Wait::Kind::Seconds) {
      now.handle = {};
      Sleep(copy);
    } else if (waking) {
      // Back among the routines walked every frame, after this pass, in its place by start.
      now.handle = {};
      _routines.push_back(copy);
      rejoined = true;
    } else {
      now = copy;
    }
  }
  _waking.clear();
  std::erase_if(_routines, [](const RunningRoutine& r) { return !r.handle; });
  if (rejoined) std::sort(_routines.begin(), _routines.end(), StartedEarlier<RunningRoutine>);
}

void Scene::StopRoutinesOfInactive() {
  ForEachRoutine([this](RunningRoutine& r) {
    if (!r.handle || (r.object->ActiveInHierarchy() && !r.object->IsDestroyed())) return;
    // One that is running now cannot be freed under its own feet; it ends when it next waits.
    if (std::find(_resuming.begin(), _resuming.end(), r.handle) != _resuming.end())
      _stopping.push_back(r.handle);
    else
      r.handle.destroy();
    r.handle = {};
  });
}

void Scene::PointerDown(Vec2 p) {
  _input.push_back({InputEvent::Kind::Down, p, {}});
}
void Scene::PointerMove(Vec2 p) {
  _input.push_back({InputEvent::Kind::Move, p, {}});
}
void Scene::PointerUp(Vec2 p) {
  _input.push_back({InputEvent::Kind::Up, p, {}});
}
void Scene::Tap(Vec2 p) {
  PointerDown(p);
  PointerUp(p);
}
void Scene::TypeText(std::string utf8) {
  _input.push_back({InputEvent::Kind::Text, {}, std::move(utf8)});
}
void Scene::Key(std::string name) {
  _input.push_back({InputEvent::Kind::Key, {}, std::move(name)});
}
void Scene::KeyUp(std::string name) {
  _input.push_back({InputEvent::Kind::KeyUp, {}, std::move(name)});
}

GameObject* Scene::HitTest(Vec2 p) {
  auto items = BuildDrawList(*this);
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->raycastTarget && it->rect.Contains(p) && it->clip.Contains(p) && it->alpha > 0.05f)
      return it->inert ? nullptr : it->object;
  return nullptr;
}

namespace {
template <typename Has>
GameObject* NearestHandler(GameObject* start, Has has) {
  for (GameObject* o = start; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (c->enabled && has(*c)) return o;
  return nullptr;
}

// Calls `send` on each enabled component of `object` that `has` selects; by index, because a handler
// may add components.
template <typename Has, typename Send>
void SendTo(GameObject* object, Has has, Send send) {
  if (!object) return;
  const auto& components = object->Components();
  for (std::size_t i = 0; i < components.size() && !object->IsDestroyed(); ++i) {
    Component* c = components[i].get();
    if (c->enabled && has(*c)) send(*c);
  }
}

bool Clicks(const Component& c) {
  return c.HandlesClick();
}
bool Presses(const Component& c) {
  return c.HandlesPress();
}
bool Drags(const Component& c) {
  return c.HandlesDrag();
}
}  // namespace

void Scene::HandleInput(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Down: {
      // A player back on the pointer: the keyboard's focus ring goes.
      _focusedControl = nullptr;
      _pointer = e.position;
      _pressPosition = e.position;
      _dragging = false;
      _moved = false;
      _pressed = HitTest(e.position);
      _dragTarget = NearestHandler(_pressed, Drags);
      PointerEvent pe{_pressPosition, _pointer};
      SendTo(NearestHandler(_pressed, Presses), Presses, [&](Component& c) { c.OnPointerDown(pe); });
      break;
    }
    case InputEvent::Kind::Move: {
      _pointer = e.position;
      PointerEvent pe{_pressPosition, _pointer};
      if (Distance(_pressPosition, _pointer) >= kDragThreshold) _moved = true;
      if (!_dragging && _dragTarget && _moved) {
        _dragging = true;
        SendTo(_dragTarget, Drags, [&](Component& c) { c.OnBeginDrag(pe); });
      }
      if (_dragging) SendTo(_dragTarget, Drags, [&](Component& c) { c.OnDrag(pe); });
      break;
    }
    case InputEvent::Kind::Up: {
      _pointer = e.position;
      PointerEvent pe{_pressPosition, _pointer};
      SendTo(NearestHandler(_pressed, Presses), Presses, [&](Component& c) { c.OnPointerUp(pe); });
      if (_dragging) {
        SendTo(_dragTarget, Drags, [&](Component& c) { c.OnEndDrag(pe); });
      } else if (!_moved) {
        // A click lands when the finger lifts over the element that took the press (any part of it)
        // without having swiped.
        GameObject* clicker = _pressed ? NearestHandler(_pressed, Clicks) : nullptr;
        if (clicker && NearestHandler(HitTest(_pointer), Clicks) != clicker) clicker = nullptr;
        // A tap anywhere but on the field being edited ends the edit, empty space included.
        if (_focused && (!clicker || &_focused->Object() != clicker)) _focused->EndEdit();
        SendTo(clicker, Clicks, [&](Component& c) { c.OnPointerClick(pe); });
      }
      _pressed = nullptr;
      _dragTarget = nullptr;
      _dragging = false;
      break;
    }
    case InputEvent::Kind::Text:
      if (_focused) _focused->Insert(e.text);
      break;
    case InputEvent::Kind::KeyUp:
      for (std::size_t i = 0; i < _keyListeners.size(); ++i)
        if (Component* c = _keyListeners[i]; c->enabled && c->Object().ActiveInHierarchy())
          c->OnKeyUp(e.text);
      break;
    case InputEvent::Kind::Key:
      if (!_focused) {
        HandleKey(e.text);
        break;
      }
      if (e.text == "Backspace")
        _focused->Backspace();
      else if (e.text == "Return" || e.text == "Enter")
        _focused->Submit();
      else if (e.text == "Escape")
        _focused->Cancel();
      break;
  }
}

Modal* Scene::TopModal() const {
  Modal* top = nullptr;
  int topLayer = 0;
  ForEachObjectOfType<Modal>([&](Modal& modal) {
    if (!modal.IsOpen()) return;
    // In creation order, so among windows of one layer the later made (drawn later) wins.
    if (int layer = modal.Layer(); !top || layer >= topLayer) {
      top = &modal;
      topLayer = layer;
    }
  });
  return top;
}

Modal* Scene::WindowOf(const GameObject& object) const {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* modal = o->GetComponent<Modal>()) return modal;
  return nullptr;
}

bool Scene::InScope(const GameObject& object, const GameObject* scope) const {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (o == scope) return true;
  return false;
}

std::vector<Button*> Scene::FocusableControls(GameObject& scope) {
  struct Candidate {
    Button* button;
    RectF rect;
  };
  std::vector<Candidate> found;
  const auto items = BuildDrawList(*this);
  const RectF whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  for (const DrawItem& item : items) {
    if (!item.raycastTarget || item.alpha <= 0.05f) continue;
    auto* button = item.object->GetComponent<Button>();
    if (!button || !button->enabled || !InScope(*item.object, &scope)) continue;
    if (std::any_of(found.begin(), found.end(), [&](const Candidate& c) { return c.button == button; }))
      continue;
    const Vec2 centre = item.rect.Center();
    if (!whole.Contains(centre) || !item.clip.Contains(centre)) continue;
    // In reach only when a tap at its centre would land on it, not on something drawn above.
    GameObject* hit = nullptr;
    for (auto it = items.rbegin(); it != items.rend() && !hit; ++it)
      if (it->raycastTarget && it->rect.Contains(centre) && it->clip.Contains(centre) && it->alpha > 0.05f)
        hit = it->object;
    if (NearestHandler(hit, Clicks) != item.object) continue;
    found.push_back({button, item.rect});
  }
  // Rows top to bottom (controls whose centres lie within a few pixels share a row), then left to right.
  constexpr float kRowSlack = 8;
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    const float ay = a.rect.Center().y;
    const float by = b.rect.Center().y;
    if (std::abs(ay - by) > kRowSlack) return ay < by;
    return a.rect.Center().x < b.rect.Center().x;
  });
  std::vector<Button*> out;
  out.reserve(found.size());
  for (const Candidate& c : found) out.push_back(c.button);
  return out;
}

void Scene::MoveFocus(int direction) {
  Modal* top = TopModal();
  auto controls = FocusableControls(top ? top->Object() : *_root);
  if (controls.empty()) {
    _focusedControl = nullptr;
    return;
  }
  auto at = std::find(controls.begin(), controls.end(), _focusedControl);
  const auto n = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t index = at == controls.end() ? (direction > 0 ? 0 : n - 1)
                                              : ((at - controls.begin()) + (direction > 0 ? 1 : -1) + n) % n;
  _focusedControl = controls[static_cast<std::size_t>(index)];
}

bool Scene::ScrollUnderPointer(int notches) {
  // One notch moves a list about a row.
  constexpr float kNotch = 160;
  GameObject* hit = HitTest(_pointer);
  for (GameObject* o = hit; o; o = o->Parent())
    if (auto* list = o->GetComponent<ScrollView>(); list && list->enabled && list->content) {
      // At its end the list still keeps the wheel: nothing behind it moves by surprise.
      list->ScrollBy(static_cast<float>(notches) * kNotch);
      return true;
    }
  return false;
}

void Scene::HandleKey(const std::string& key) {
  Modal* top = TopModal();
  GameObject* scope = top ? &top->Object() : _root.get();
  if (key == "Tab" || key == "ShiftTab" || key == "Left" || key == "Right") {
    MoveFocus(key == "Tab" || key == "Right" ? +1 : -1);
    return;
  }
  if (key == "Return" || key == "Enter" || key == "PadA") {
    if (_focusedControl && _focusedControl->enabled && _focusedControl->Object().ActiveInHierarchy() &&
        InScope(_focusedControl->Object(), scope)) {
      _focusedControl->Click();
      return;
    }
  }
  if (key == "WheelUp" || key == "WheelDown") {
    // The wheel drags the list under the pointer as a finger would: down shows what follows.
    if (ScrollUnderPointer(key == "WheelDown" ? +1 : -1) || top) return;
  }
  if (top) {
    if (key == "Escape") {
      if (top->close) top->close();
      return;
    }
    if (key == "Up" || key == "Down" || key == "PageUp" || key == "PageDown") {
      // The window's own list, when it has one, moves as its wheel would.
      const float step = (key == "Down" ? 1.f : key == "Up" ? -1.f : key == "PageDown" ? 4.f : -4.f) * 160;
      for (ScrollView* list : FindObjectsOfType<ScrollView>())
        if (!list->horizontal && InScope(list->Object(), scope)) {
          list->ScrollBy(step);
          break;
        }
    }
  }
  // By index: a handler may build objects (a window, an effect). A window's own listeners alone hear
  // it while the window is open.
  for (std::size_t i = 0; i < _keyListeners.size(); ++i) {
    Component* c = _keyListeners[i];
    if (c->enabled && c->Object().ActiveInHierarchy() && WindowOf(c->Object()) == top) c->OnKey(key);
  }
}

}  // namespace plk
