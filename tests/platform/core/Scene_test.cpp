/*
 * Drives a scene frame by frame with chosen time steps and compares what ran, when and in what
 * order with exact expected lists. Probes write lifecycle calls to a shared journal, while timers,
 * coroutines and button listeners record into that journal or into locals captured by reference. A
 * typical test builds objects, arms some work, calls Step and reads the record, often clearing the
 * journal first so that it sees one phase alone. Tables of cases that depend on the clock build a
 * fresh scene per row, because time and frame count carry over from step to step.
 */
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/JobPool.h"
#include "platform/core/Animator.h"
#include "platform/core/Background.h"
#include "platform/core/Button.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"

namespace plk {
namespace {

// Writes every lifecycle call into a shared journal as "<id>.<call>".
class Probe : public Component {
 public:
  Probe(std::vector<std::string>& journal, std::string id) : _journal(journal), _id(std::move(id)) {}

  // Both hooks run after their call has been noted, so whatever a hook causes appears in the
  // journal behind the call itself: "opener.Awake" stands before the "hidden.Awake" that its hook
  // brings about. An empty hook is skipped.
  std::function<void(Probe&)> onAwake;
  std::function<void(Probe&)> onUpdate;

  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* call) { _journal.push_back(_id + "." + call); }

  std::vector<std::string>& _journal;
  std::string _id;
};

// Owner adds nothing to Component and serves as a plain holder of timers and routines. Special
// derives from it so that the type queries can show a search for the base class also finding the
// derived one.
class Owner : public Component {};
class Special : public Owner {};

// Sets a flag when the coroutine frame holding it is released.
struct FrameGuard {
  // The guard is a local of the coroutine, so its destructor runs whether the routine finishes,
  // throws or is dropped while suspended. The flag is a reference and must outlive the coroutine
  // frame.
  bool& released;
  ~FrameGuard() { released = true; }
};

// GoogleTest builds a new fixture object for each test, so the clock, frame count and journal
// start afresh and no test depends on another.
class SceneFixture : public ::testing::Test {
 protected:
  // The returned reference is for setting hooks. Once the scene has begun, a probe added to an
  // active object outside a template has already had its Awake when this returns, so an onAwake
  // set on the result would come too late. Tests that need that hook add the probe inside a
  // template or to an inactive object.
  Probe& AddProbe(GameObject& object, std::string id) {
    return object.AddComponent<Probe>(journal, std::move(id));
  }
  void Steps(int count, double dt) {
    for (int i = 0; i < count; ++i) scene.Step(dt);
  }

  Log log;
  PlayerPrefs prefs;
  // Initialised from log and prefs, so it must stay declared after them: members are built in the
  // order of declaration and destroyed in reverse.
  Scene scene{log, prefs};
  std::vector<std::string> journal;
};

using SceneLifecycle = SceneFixture;
using SceneTimers = SceneFixture;
using SceneRoutines = SceneFixture;
using SceneDestroy = SceneFixture;
using SceneQueries = SceneFixture;

using Journal = std::vector<std::string>;

TEST_F(SceneLifecycle, AwakeWaitsUntilTheWholeTemplateIsBuilt) {
  // Beginning first is what gives the test its meaning: from here on a component would normally
  // awaken as soon as it is added, and the template has to hold that back.
  scene.Begin();
  bool sheetSeenInAwake = false;
  Prefab window = [&](GameObject& parent) -> GameObject& {
    GameObject& root = scene.CreateObject("Window", &parent);
    AddProbe(root, "window").onAwake = [&](Probe& self) {
      // The window's probe is added before the sheet exists. Finding the sheet, and a probe on it,
      // from this Awake is possible only if the call was put off until the template had returned.
      GameObject* sheet = self.Object().Find("Sheet");
      sheetSeenInAwake = sheet && sheet->GetComponent<Probe>();
    };
    AddProbe(root.CreateChild("Sheet"), "sheet");
    EXPECT_TRUE(journal.empty()) << "awoken while the template was half built";
    return root;
  };

  // A null parent places the result under the root. The position is given to the built object from
  // outside, since the template itself sets none.
  GameObject& built = scene.Instantiate(window, nullptr, {0, 40, 0});

  // The held-back calls come in the order the probes were added, so the parent's precedes the
  // child's here.
  EXPECT_EQ(journal, (Journal{"window.Awake", "sheet.Awake"}));
  EXPECT_TRUE(sheetSeenInAwake);
  EXPECT_EQ(built.transform.localPosition, (Vec3{0, 40, 0}));
  EXPECT_EQ(built.Parent(), &scene.Root());

  // Outside a template, a component added after Begin awakens at once.
  AddProbe(scene.CreateObject("Late"), "late");
  EXPECT_EQ(journal.back(), "late.Awake");
}

TEST_F(SceneLifecycle, StartRunsBeforeTheFirstUpdateAndUpdateEveryFrame) {
  GameObject& a = scene.CreateObject("A");
  int frame = 0;
  AddProbe(a, "a").onUpdate = [&](Probe&) {
    // The counter is raised on each of A's updates, so B is made in the middle of the second
    // frame's update pass.
    if (++frame == 2) AddProbe(scene.CreateObject("B"), "b");
  };
  EXPECT_TRUE(journal.empty()) << "awoken before the scene began";

  // No Begin is called: the first Step begins the scene, which is why "a.Awake" appears only now.
  // By frame the journal reads: 1 gives a.Awake, a.Start, a.Update; 2 gives a.Update, b.Awake; 3
  // gives b.Start, a.Update, b.Update.
  Steps(3, 0.1);

  // B, made during frame 2's updates, awakens at once but starts and updates from frame 3 on.
  EXPECT_EQ(journal, (Journal{"a.Awake", "a.Start", "a.Update", "a.Update", "b.Awake", "b.Start", "a.Update",
                              "b.Update"}));
}

// Components waiting on inactive objects stay waiting through many later additions (each looked at
// once), and wake when their object is switched on, also from inside another's Awake, and also when the
// Awake that switches it on makes objects of its own.
TEST_F(SceneLifecycle, WaitingComponentsWakeWhenTheirObjectIsSwitchedOnAfterManyAdditions) {
  scene.Begin();
  GameObject& hidden = scene.CreateObject("Hidden");
  hidden.SetActive(false);
  AddProbe(hidden, "hidden");
  GameObject& later = scene.CreateObject("Later");
  later.SetActive(false);
  AddProbe(later, "later");
  // Each of these additions awakens its own probe while the two hidden ones are still waiting, so
  // the waiting ones must neither be woken by mistake nor dropped.
  for (int i = 0; i < 50; ++i) AddProbe(scene.CreateObject("P" + std::to_string(i)), "p");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Awake"), 50);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "hidden.Awake"), 0);
  journal.clear();
  // An Awake that switches the other one on and makes an object as it does.
  GameObject& opener = scene.CreateObject("Opener");
  // Switched off before the probe is added, so that its Awake is still to come when the hook is
  // set on the next line.
  opener.SetActive(false);
  AddProbe(opener, "opener").onAwake = [&](Probe&) {
    // Re-enters the waking of components from within an Awake. The hidden probe wakes inside this
    // call, before the next line makes another object, which fixes the order opener, hidden, made.
    hidden.SetActive(true);
    AddProbe(scene.CreateObject("Made"), "made");
  };
  // Puts one more addition between the waiting opener and its switching on; the clear that follows
  // drops its Awake from the record.
  AddProbe(scene.CreateObject("Between"), "between");
  journal.clear();
  opener.SetActive(true);
  EXPECT_EQ(journal, (Journal{"opener.Awake", "hidden.Awake", "made.Awake"}));
  journal.clear();
  AddProbe(scene.CreateObject("After"), "after");
  // This one has waited through all the additions above, the nested waking and one more new
  // object, and must still wake exactly once.
  later.SetActive(true);
  EXPECT_EQ(journal, (Journal{"after.Awake", "later.Awake"}));
}

TEST_F(SceneLifecycle, DisabledComponentsAndInactiveObjectsWait) {
  Probe& off = AddProbe(scene.CreateObject("Off"), "off");
  // The two kinds of waiting differ. A disabled component on an active object still gets its Awake
  // and lacks Start and Update, while a component on an inactive object gets none of the three.
  off.enabled = false;
  GameObject& hidden = scene.CreateObject("Hidden");
  hidden.SetActive(false);
  AddProbe(hidden, "hidden");

  Steps(2, 0.1);
  EXPECT_EQ(journal, (Journal{"off.Awake"}));

  off.enabled = true;
  // Switching the object on awakens its probe inside this call, without a frame. Enabling a
  // component adds nothing to the journal until the next step.
  hidden.SetActive(true);
  EXPECT_EQ(journal.back(), "hidden.Awake");
  journal.clear();
  scene.Step(0.1);
  // The start pass is finished for both probes before the first update runs; starts and updates
  // are not interleaved per component.
  EXPECT_EQ(journal, (Journal{"off.Start", "hidden.Start", "off.Update", "hidden.Update"}));

  journal.clear();
  hidden.SetActive(false);
  scene.Step(0.1);
  EXPECT_EQ(journal, (Journal{"off.Update"}));
}

// Runs a call from its Start.
class Starter : public Component {
 public:
  std::function<void()> onStart;
  // Acts in the middle of the scene's start pass, which is how the next test changes what is
  // waiting while the pass is walking it.
  void Start() override {
    if (onStart) onStart();
  }
};

TEST_F(SceneLifecycle, ComponentsSwitchedOnDuringTheStartPassStartAsIfAllWaitingWereWalkedInOrder) {
  // Before and After wait switched off, on either side (in creation order) of a starter whose Start
  // switches both on. After, not reached yet, starts in the same frame; Before, passed over already,
  // starts in the next.
  Probe& before = AddProbe(scene.CreateObject("Before"), "before");
  before.enabled = false;
  GameObject& middle = scene.CreateObject("Middle");
  // Keeps the starter from starting during the two frames below, before its call has been set.
  middle.SetActive(false);
  Starter& starter = middle.AddComponent<Starter>();
  Probe& after = AddProbe(scene.CreateObject("After"), "after");
  after.enabled = false;
  // After these frames both probes are awake and have been passed over by earlier start passes, so
  // enabling them has to bring them back into consideration.
  Steps(2, 0.1);
  starter.onStart = [&] {
    before.enabled = true;
    after.enabled = true;
  };
  middle.SetActive(true);
  journal.clear();

  scene.Step(0.1);
  EXPECT_EQ(journal, (Journal{"after.Start", "after.Update"}));
  journal.clear();
  // Before was created first but starts one frame later than After, so it updates second: creation
  // order decides who starts first within a pass, start order decides the updates.
  scene.Step(0.1);
  // Updates go in start order.
  EXPECT_EQ(journal, (Journal{"before.Start", "after.Update", "before.Update"}));
}

TEST_F(SceneLifecycle, UpdatesFollowStartOrderAsComponentsLeaveAndRejoin) {
  Probe& a = AddProbe(scene.CreateObject("A"), "a");
  Probe& b = AddProbe(scene.CreateObject("B"), "b");
  Probe& c = AddProbe(scene.CreateObject("C"), "c");
  // Fixes the start order a, b, c that the rows below rely on.
  scene.Step(0.1);

  struct Case {
    const char* name;
    std::function<void()> before;  // done between frames
    Journal updates;               // the next frame's updates
  };
  // The rows build on each other: each takes over the state the row before it left, and switching
  // off is undone by the next row. Reordering or removing one changes what the later ones should
  // expect.
  std::vector<Case> cases = {
      {"b switched off", [&] { b.enabled = false; }, {"a.Update", "c.Update"}},
      {"b switched on again keeps its place",
       [&] { b.enabled = true; },
       {"a.Update", "b.Update", "c.Update"}},
      {"b's object hidden", [&] { b.Object().SetActive(false); }, {"a.Update", "c.Update"}},
      {"b's object shown", [&] { b.Object().SetActive(true); }, {"a.Update", "b.Update", "c.Update"}},
      {"a paused", [&] { a.PauseUpdates(); }, {"b.Update", "c.Update"}},
      {"a resumed", [&] { a.ResumeUpdates(); }, {"a.Update", "b.Update", "c.Update"}},
      {"off and on before the frame",
       [&] {
         // Leaving and rejoining between two frames must not enter the component twice: the row
         // expects a single "c.Update".
         c.enabled = false;
         c.enabled = true;
       },
       {"a.Update", "b.Update", "c.Update"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.before();
    // Cleared after the change and before the step, so the comparison covers the frame alone and
    // not anything noted while the change was made.
    journal.clear();
    scene.Step(0.1);
    EXPECT_EQ(journal, k.updates);
  }

  // Switched on from inside the pass: one later in start order updates in this very frame, one earlier
  // waits for the next, as if it had never left the list.
  a.enabled = false;
  c.enabled = false;
  // A frame passes with both switched off, so that they have really left the update pass before
  // b's hook brings them back.
  scene.Step(0.1);
  b.onUpdate = [&](Probe&) {
    a.enabled = true;
    c.enabled = true;
  };
  journal.clear();
  scene.Step(0.1);
  EXPECT_EQ(journal, (Journal{"b.Update", "c.Update"}));
  // Without the hook the next frame shows the settled order: a is back in first place although it
  // rejoined in the same call as c.
  b.onUpdate = nullptr;
  journal.clear();
  scene.Step(0.1);
  EXPECT_EQ(journal, (Journal{"a.Update", "b.Update", "c.Update"}));

  // One destroyed while it waits to rejoin is never updated (nor touched once freed).
  c.enabled = false;
  scene.Step(0.1);
  c.enabled = true;
  // The component has just been enabled and is due to rejoin at the next frame when its object
  // goes. Two frames follow, so a leftover entry would show in either.
  scene.DestroyImmediate(c.Object());
  journal.clear();
  scene.Step(0.1);
  scene.Step(0.1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.Update"), 0);
}

TEST_F(SceneTimers, OneShotFiresOnceWhenItsDelayHasPassed) {
  Owner& owner = scene.CreateObject("Spawner").AddComponent<Owner>();
  std::vector<double> fired;
  owner.Invoke("Spawn", 2, [&] { fired.push_back(scene.Time()); });
  EXPECT_TRUE(owner.IsInvoking("Spawn"));
  // A query by name gives the time still to go. A negative result means that no timer of that name
  // is pending, which keeps it apart from one due right now.
  EXPECT_DOUBLE_EQ(scene.TimeUntilInvoke("Spawn"), 2);
  EXPECT_LT(scene.TimeUntilInvoke("Other"), 0);

  // Three steps of 0.5 reach 1.5, leaving 0.5 of the delay. The fourth lands on 2.0 exactly, and a
  // timer due at precisely the current time has to fire. Halves are exact in binary, so rounding
  // plays no part.
  Steps(3, 0.5);
  EXPECT_TRUE(fired.empty());
  EXPECT_DOUBLE_EQ(scene.TimeUntilInvoke("Spawn"), 0.5);

  scene.Step(0.5);
  EXPECT_EQ(fired, (std::vector<double>{2.0}));
  EXPECT_FALSE(owner.IsInvoking("Spawn"));
  EXPECT_LT(scene.TimeUntilInvoke("Spawn"), 0);

  // Much longer than the delay, to show that a one-shot is gone after firing and does not catch up
  // as a repeating timer does.
  scene.Step(5);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SceneTimers, ManyTimersKeepTheirOrderThroughCancelsDestroysAndRepeats) {
  // Per-second timers of many owners, some cancelled and some owners destroyed (enough to close the
  // gaps they leave), with one-shots due at the same instants: every frame runs what is due, earliest
  // first, ties in the order set.
  constexpr int kOwners = 300;
  std::vector<Owner*> owners;
  std::vector<std::string> runs;
  for (int i = 0; i < kOwners; ++i) {
    Owner& o = scene.CreateObject("O" + std::to_string(i)).AddComponent<Owner>();
    owners.push_back(&o);
    o.InvokeRepeating("Tick", 1, 1, [&runs, i] { runs.push_back("tick" + std::to_string(i)); });
  }
  // Owners 3 and 7 carry the one-shots because both survive the removals below: their index is odd
  // and not of the form 4n + 1.
  owners[3]->Invoke("Once", 2, [&runs] { runs.push_back("once"); });
  owners[7]->Invoke("Early", 1.5f, [&runs] { runs.push_back("early"); });
  // Of 300 ticks, cancelling the even owners leaves 150. Destroying owners 1, 5, 9 and so on
  // removes 75 more, so 75 ticks (3, 7, 11, ...) and the 2 one-shots remain, 77 timers in all. The
  // removal is immediate, so the count is right with no frame in between.
  for (int i = 0; i < kOwners; i += 2) owners[static_cast<std::size_t>(i)]->CancelInvoke("Tick");
  for (int i = 1; i < kOwners; i += 4) scene.DestroyImmediate(owners[static_cast<std::size_t>(i)]->Object());
  EXPECT_EQ(scene.PendingTimers(), kOwners / 4 + 2);

  auto ticksFor = [&] {
    std::vector<std::string> want;
    for (int i = 3; i < kOwners; i += 4) want.push_back("tick" + std::to_string(i));
    return want;
  };
  scene.Step(1);
  EXPECT_EQ(runs, ticksFor());
  runs.clear();
  scene.Step(1);  // at 2: the one at 1.5 first, then the ticks set before "Once", then "Once"
  std::vector<std::string> want{"early"};
  for (const std::string& t : ticksFor()) want.push_back(t);
  want.push_back("once");
  EXPECT_EQ(runs, want);
  runs.clear();
  // A long frame catches up: each remaining tick twice, due time by due time.
  scene.Step(2);
  want = ticksFor();
  for (const std::string& t : ticksFor()) want.push_back(t);
  EXPECT_EQ(runs, want);
  EXPECT_EQ(scene.PendingTimers(), kOwners / 4);
}

TEST_F(SceneTimers, RepeatingWithNoDelayRunsThisFrameAndCatchesUpAfterALongFrame) {
  std::vector<std::int64_t> ticks;
  AddProbe(scene.CreateObject("Clock"), "clock").onUpdate = [&](Probe& self) {
    // Set from inside an update, when the scene's time is already 0.25. With no delay it still
    // runs in this frame, so timers are served after the updates.
    if (scene.FrameCount() == 1)
      self.InvokeRepeating("Tick", 0, 1, [&] { ticks.push_back(scene.FrameCount()); });
  };

  scene.Step(0.25);  // set at 0.25: runs now, then at 1.25, 2.25, ...
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1}));
  // These frames end at 0.5, 0.75 and 1.0, short of the second run at 1.25, which falls to frame
  // 5.
  Steps(3, 0.25);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1}));
  scene.Step(0.25);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1, 5}));

  // The callbacks all see frame 6, because catching up happens inside one step. The next run keeps
  // to the original grid at 5.25, which leaves 0.5 and not a full second counted from now.
  scene.Step(3.5);  // time 4.75: the runs due at 2.25, 3.25 and 4.25 all land in this frame
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1, 5, 6, 6, 6}));
  EXPECT_DOUBLE_EQ(scene.TimeUntilInvoke("Tick"), 0.5);
}

TEST_F(SceneTimers, CancelIsPerOwnerAndNameAndWorksFromInsideTheCall) {
  Owner& a = scene.CreateObject("A").AddComponent<Owner>();
  Owner& b = scene.CreateObject("B").AddComponent<Owner>();
  int aTicks = 0, bTicks = 0, other = 0, limited = 0;
  a.InvokeRepeating("Tick", 1, 1, [&] { ++aTicks; });
  b.InvokeRepeating("Tick", 1.5f, 1, [&] { ++bTicks; });
  a.Invoke("Other", 0.5f, [&] { ++other; });
  a.InvokeRepeating("Limited", 1, 1, [&] {
    // The timer cancels itself while it is running. The cancel must hold at once, although further
    // runs are already due in the same long frame.
    if (++limited == 3) a.CancelInvoke("Limited");
  });

  a.CancelInvoke("Tick");
  EXPECT_FALSE(a.IsInvoking("Tick"));
  EXPECT_TRUE(b.IsInvoking("Tick"));
  // A null owner asks about timers of that name on any owner, so b's is found after a's has been
  // cancelled. The query by time below ignores owners as well and gives b's 1.5.
  EXPECT_TRUE(scene.IsInvoking(nullptr, "Tick"));
  EXPECT_TRUE(a.IsInvoking("Other"));
  EXPECT_DOUBLE_EQ(scene.TimeUntilInvoke("Tick"), 1.5);

  // In ten seconds b's tick is due at 1.5, 2.5 and so on up to 9.5, which makes 9 runs. Limited is
  // due at 1, 2 and 3 and ends itself on the third.
  scene.Step(10);  // a long frame: the catch-up stops where the call cancelled itself
  EXPECT_EQ(aTicks, 0);
  EXPECT_EQ(bTicks, 9);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(limited, 3);
  EXPECT_FALSE(a.IsInvoking("Limited"));
}

TEST_F(SceneTimers, TimersDueTheSameFrameRunInDueOrderThenInTheOrderSet) {
  Owner& owner = scene.CreateObject("O").AddComponent<Owner>();
  std::string order;
  // Set out of due order on purpose: a is due first though set second, while b and c tie at 0.2
  // and fall back on the order they were set. One step of 0.5 makes all three due together.
  owner.Invoke("b", 0.2f, [&] { order += 'b'; });
  owner.Invoke("a", 0.1f, [&] { order += 'a'; });
  owner.Invoke("c", 0.2f, [&] { order += 'c'; });
  scene.Step(0.5);
  EXPECT_EQ(order, "abc");
}

TEST_F(SceneTimers, DestroyingAnObjectCancelsTheTimersBelowIt) {
  GameObject& panel = scene.CreateObject("Panel");
  // The timers belong to a component on a child, while the parent is what gets destroyed, so the
  // cancelling has to reach down the tree.
  Owner& owner = panel.CreateChild("Counter").AddComponent<Owner>();
  int calls = 0;
  owner.Invoke("Late", 1, [&] { ++calls; });
  owner.InvokeRepeating("Tick", 0.5f, 0.5f, [&] { ++calls; });

  scene.Destroy(panel);
  // The plain Destroy takes effect at the end of this frame. It ends at 0.1, before either timer
  // is due, so nothing may run on the way out.
  scene.Step(0.1);
  EXPECT_FALSE(scene.IsInvoking(nullptr, "Late"));
  EXPECT_FALSE(scene.IsInvoking(nullptr, "Tick"));
  EXPECT_LT(scene.TimeUntilInvoke("Tick"), 0);
  scene.Step(5);
  EXPECT_EQ(calls, 0);
}

Routine WaitThenNote(Scene& scene, double seconds, std::vector<double>& resumedAt) {
  // The routine runs up to here when it is started, so the wait counts from the scene's time at
  // that moment. The references are kept in the coroutine frame and must still be valid when it
  // resumes.
  co_await WaitForSeconds(seconds);
  resumedAt.push_back(scene.Time());
}

TEST_F(SceneRoutines, WaitForSecondsResumesOnTheFirstFrameAtOrPastItsTime) {
  struct Case {
    double dt;
    std::int64_t resumeFrame;  // started after frame 2
  };
  // Started after two frames, the wait ends at 2 dt + 3. For 0.25 that is 3.5, reached by frame
  // 14; for 0.1 it is 3.2, frame 32; for 0.7 it is 4.4, passed at 4.9 in frame 7; for 10 it is 23,
  // passed at 30 in frame 3. Frame 32 is required although 0.1 has no exact binary form.
  for (const Case& c : {Case{0.25, 14}, Case{0.1, 32}, Case{0.7, 7}, Case{10, 3}}) {
    SCOPED_TRACE("dt " + std::to_string(c.dt));
    Scene s(log, prefs);
    Owner& owner = s.CreateObject("O").AddComponent<Owner>();
    s.Step(c.dt);
    s.Step(c.dt);
    std::vector<double> resumedAt;
    owner.StartCoroutine(WaitThenNote(s, 3, resumedAt));
    std::int64_t frame = 0;
    // The cap ends the loop if the routine never resumes; the frame then stays 0 and the
    // comparison fails instead of the test hanging.
    while (resumedAt.empty() && s.FrameCount() < 100) {
      s.Step(c.dt);
      if (!resumedAt.empty()) frame = s.FrameCount();
    }
    EXPECT_EQ(frame, c.resumeFrame);
    EXPECT_EQ(s.RunningRoutines(), 0);
  }
}

Routine FrameSteps(Scene& scene, Journal& journal) {
  auto note = [&](const char* what) { journal.push_back(what + std::to_string(scene.FrameCount())); };
  // Runs inside the StartCoroutine call, before any wait, so the first note carries the frame in
  // which the routine was started.
  note("begin@");
  co_await NextFrame{};
  note("next@");
  co_await EndOfFrame{};
  note("end@");
}

TEST_F(SceneRoutines, NextFrameMeansTheNextFrameAndEndOfFrameComesAfterUpdates) {
  AddProbe(scene.CreateObject("P"), "p").onUpdate = [&](Probe& self) {
    // The hook runs straight after its own "p.Update" was noted, so the last journal entry is the
    // one to extend with the frame number.
    journal.back() += "@" + std::to_string(scene.FrameCount());
    if (scene.FrameCount() == 1) self.StartCoroutine(FrameSteps(scene, journal));
  };
  // The routine begins inside frame 1's update. In frame 2 "next@2" follows "p.Update@2", so a
  // routine waiting for a frame resumes after the updates, and the end-of-frame wait then finishes
  // within that same frame.
  Steps(3, 0.1);
  EXPECT_EQ(journal, (Journal{"p.Awake", "p.Start", "p.Update@1", "begin@1", "p.Update@2", "next@2", "end@2",
                              "p.Update@3"}));
}

TEST_F(SceneRoutines, NextFrameFromOutsideAFrameResumesInTheComingOne) {
  Owner& owner = scene.CreateObject("O").AddComponent<Owner>();
  scene.Begin();
  // Started at frame 0, between frames, the wait for the next frame must end in frame 1. Counting
  // the coming frame as the current one would delay it to frame 2.
  owner.StartCoroutine(FrameSteps(scene, journal));
  EXPECT_EQ(journal, (Journal{"begin@0"}));
  scene.Step(0.1);
  EXPECT_EQ(journal, (Journal{"begin@0", "next@1", "end@1"}));
}

Routine AtEndOfFrame(GameObject& doomed, Scene& scene, std::vector<bool>& seen) {
  co_await EndOfFrame{};
  // Asks both questions while the removal is pending: the object must not yet count as destroyed,
  // and a search from the root must still find it.
  seen.push_back(!doomed.IsDestroyed() && scene.Root().Find("Doomed") == &doomed);
}

TEST_F(SceneRoutines, EndOfFrameRunsBeforeTheEndOfFrameRemovals) {
  GameObject& doomed = scene.CreateObject("Doomed");
  std::vector<bool> seen;
  AddProbe(scene.CreateObject("Killer"), "killer").onUpdate = [&](Probe& self) {
    if (scene.FrameCount() != 1) return;
    // Destroys first and starts the routine second, so the order seen comes from the phases of the
    // frame and not from the order of the two calls.
    scene.Destroy(doomed);
    self.StartCoroutine(AtEndOfFrame(doomed, scene, seen));
  };
  scene.Step(0.1);
  EXPECT_EQ(seen, (std::vector<bool>{true}));
  EXPECT_EQ(scene.Root().Find("Doomed"), nullptr);
}

Routine Until(const bool& ready, Scene& scene, std::vector<std::int64_t>& resumedAt) {
  // The condition reads the caller's flag through a reference on each check, so a change made
  // between frames is noticed. The lambda belongs to a temporary that lives until the wait is
  // over.
  co_await WaitUntil([&] { return ready; });
  resumedAt.push_back(scene.FrameCount());
}

TEST_F(SceneRoutines, WaitUntilResumesOnTheFirstFrameItsConditionHolds) {
  Owner& owner = scene.CreateObject("O").AddComponent<Owner>();
  bool ready = false;
  std::vector<std::int64_t> resumedAt;
  owner.StartCoroutine(Until(ready, scene, resumedAt));
  Steps(3, 0.1);
  EXPECT_TRUE(resumedAt.empty());
  ready = true;
  // The flag is set after frame 3, so frame 4 is the first that can see it. The extra frame shows
  // that the routine resumes just once.
  Steps(2, 0.1);
  EXPECT_EQ(resumedAt, (std::vector<std::int64_t>{4}));
}

// Resumes every frame, or with `sleep` every so many seconds.
Routine Forever(bool& released, int& resumes, double sleep = 0) {
  // The loop has no exit, so in a test the flag can turn true only because the scene dropped the
  // suspended routine and destroyed its locals.
  FrameGuard guard{released};
  for (;;) {
    if (sleep > 0)
      co_await WaitForSeconds(sleep);
    else
      co_await NextFrame{};
    // Counted after the wait, so the count stays 0 at the start and then tells how many waits have
    // ended.
    ++resumes;
  }
}

TEST_F(SceneRoutines, DeactivatingOrDestroyingStopsTheRoutinesBelow) {
  struct Case {
    const char* name;
    std::function<void(Scene&, GameObject& parent)> stop;
    int resumes;  // a plain Destroy lets the routine run on until the end of that frame
    bool reactivate;
  };
  // The count stands at 1 when each row's stop is applied. The rows that stop at once leave it
  // there, and the plain Destroy lets frame 2 resume the routine once more before its end, giving
  // 2. Moving the parent counts as deactivating it, because activity depends on the objects above.
  const Case cases[] = {
      {"deactivate the parent", [](Scene&, GameObject& parent) { parent.SetActive(false); }, 1, true},
      {"destroy the parent", [](Scene& s, GameObject& parent) { s.Destroy(parent); }, 2, false},
      {"destroy the parent now", [](Scene& s, GameObject& parent) { s.DestroyImmediate(parent); }, 1, false},
      {"move the parent under a switched-off object",
       [](Scene& s, GameObject& parent) {
         GameObject& off = s.CreateObject("Off");
         off.SetActive(false);
         parent.SetParent(&off);
       },
       1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(log, prefs);
    GameObject& parent = s.CreateObject("Parent");
    Owner& owner = parent.CreateChild("Child").AddComponent<Owner>();
    bool released = false, sleeperReleased = false;
    int resumes = 0, sleeperResumes = 0;
    owner.StartCoroutine(Forever(released, resumes));
    // Sleeps for less than the 0.1 step and so wakes once per frame: due at 0.05 it wakes at 0.1,
    // then due at 0.15 it wakes at 0.2. That lets one expected count serve both kinds of wait.
    owner.StartCoroutine(Forever(sleeperReleased, sleeperResumes, 0.05));
    // Beside the parent and above it: neither is stopped.
    bool besideReleased = false, aboveReleased = false;
    int besideResumes = 0, aboveResumes = 0;
    s.CreateObject("Beside").AddComponent<Owner>().StartCoroutine(Forever(besideReleased, besideResumes));
    s.Root().AddComponent<Owner>().StartCoroutine(Forever(aboveReleased, aboveResumes));
    s.Step(0.1);
    EXPECT_EQ(resumes, 1);

    c.stop(s, parent);
    // Checked after a whole frame rather than right after the stop, because the plain Destroy
    // releases the routines only at the end of it.
    s.Step(0.1);
    EXPECT_TRUE(released);
    EXPECT_TRUE(sleeperReleased);
    // The two left are the one beside the parent and the one on the root. They resume in all three
    // frames, hence the 3 expected of each below.
    EXPECT_EQ(s.RunningRoutines(), 2);
    // Switching the object back on does not revive a stopped routine; its count must stay where it
    // was.
    if (c.reactivate) parent.SetActive(true);
    s.Step(0.1);
    EXPECT_EQ(resumes, c.resumes);
    EXPECT_EQ(sleeperResumes, c.resumes);
    EXPECT_FALSE(besideReleased || aboveReleased);
    EXPECT_EQ(besideResumes, 3);
    EXPECT_EQ(aboveResumes, 3);
  }
}

// Waiting seconds or for a frame or a condition, routines ready in the same frame run in the order they
// started, also after one has gone from waiting seconds to waiting frames and back.
TEST_F(SceneRoutines, RoutinesReadyInOneFrameRunInTheOrderTheyStarted) {
  Owner& owner = scene.CreateObject("O").AddComponent<Owner>();
  scene.Begin();
  auto note = [this](std::string what) {
    journal.push_back(what + "@" + std::to_string(scene.FrameCount()));
  };
  auto fromFrame3 = [this] { return scene.FrameCount() >= 3; };
  // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame, so
  // each of these is a named local that outlives its routines. The name is passed by value and so
  // lives in the frame.
  auto sleepsThenSteps = [&](std::string name) -> Routine {
    co_await WaitForSeconds(0.25);
    note(name + "a");
    co_await NextFrame{};
    note(name + "b");
  };
  auto waitsThenSleeps = [&](std::string name) -> Routine {
    co_await WaitUntil(fromFrame3);
    note(name + "a");
    // Goes from waiting on a condition to sleeping: from 0.3 the sleep ends at 0.4, in the same
    // frame 4 in which the others return from waiting one frame.
    co_await WaitForSeconds(0.1);
    note(name + "b");
  };
  auto waitsThenSteps = [&](std::string name) -> Routine {
    co_await WaitUntil(fromFrame3);
    note(name + "a");
    co_await NextFrame{};
    note(name + "b");
  };
  owner.StartCoroutine(sleepsThenSteps("1"));
  owner.StartCoroutine(waitsThenSleeps("2"));
  owner.StartCoroutine(sleepsThenSteps("3"));
  owner.StartCoroutine(waitsThenSteps("4"));
  // The sleeps of 0.25 end in frame 3 at 0.3, the very frame from which the condition holds, so
  // all four are ready together there and again in frame 4. Whatever kind of wait each comes from,
  // they must run as 1, 2, 3, 4.
  Steps(5, 0.1);
  EXPECT_EQ(journal, (Journal{"1a@3", "2a@3", "3a@3", "4a@3", "1b@4", "2b@4", "3b@4", "4b@4"}));
  EXPECT_EQ(scene.RunningRoutines(), 0);
}

// A crowd of sleepers due in the same frame (a deal's routine on every panel) wakes in one go; those due
// wake in the order they started and the rest sleep on.
TEST_F(SceneRoutines, ACrowdOfSleepersWakesInTheOrderItStarted) {
  Owner& owner = scene.CreateObject("O").AddComponent<Owner>();
  scene.Begin();
  std::vector<int> woke;
  auto sleeper = [&](int index, double seconds) -> Routine {
    co_await WaitForSeconds(seconds);
    woke.push_back(index);
  };
  constexpr int kCrowd = 300;
  std::vector<int> soon, late;
  for (int i = 0; i < kCrowd; ++i) {
    // Three wake times, interleaved: the two earlier ones are due together.
    const double seconds = i % 3 == 0 ? 5 : (i % 3 == 1 ? 0.3 : 0.2);
    owner.StartCoroutine(sleeper(i, seconds));
    (seconds < 1 ? soon : late).push_back(i);
  }
  scene.Step(0.1);
  EXPECT_TRUE(woke.empty());
  // Time jumps from 0.1 to 0.6, past both short sleeps. The order must be 1, 2, 4, 5 and so on:
  // being due earlier gives no precedence among those that wake in one frame.
  scene.Step(0.5);
  EXPECT_EQ(woke, soon);
  woke.clear();
  // At 1.6 the long sleepers are still short of 5, so waking their neighbours must not have
  // disturbed them. The last step reaches 6.6.
  scene.Step(1);
  EXPECT_TRUE(woke.empty());
  scene.Step(5);
  EXPECT_EQ(woke, late);
  EXPECT_EQ(scene.RunningRoutines(), 0);
}

// A sleeper stopped before its time stays behind in the sleepers' heap; it must not make another wake
// early when the one before them both wakes.
TEST_F(SceneRoutines, AStoppedSleeperWakesNoOtherBeforeItsTime) {
  Owner& owner = scene.CreateObject("O").AddComponent<Owner>();
  GameObject& doomed = scene.CreateObject("Doomed");
  Owner& doomedOwner = doomed.AddComponent<Owner>();
  scene.Begin();
  std::vector<double> resumedAt, unused, laterAt;
  owner.StartCoroutine(WaitThenNote(scene, 0.1, resumedAt));
  // Due at 100 and started between the sleepers due at 0.1 and 50, so it is among them when it is
  // stopped.
  doomedOwner.StartCoroutine(WaitThenNote(scene, 100, unused));
  owner.StartCoroutine(WaitThenNote(scene, 50, laterAt));
  doomed.SetActive(false);
  // Only the sleeper due at 0.1 may wake at 0.2. The one due at 50 has to sleep on, and it wakes
  // in the later step, which reaches 60.2.
  scene.Step(0.2);
  EXPECT_EQ(resumedAt.size(), 1u);
  EXPECT_TRUE(laterAt.empty());
  scene.Step(60);
  EXPECT_EQ(laterAt.size(), 1u);
  EXPECT_TRUE(unused.empty());
}

TEST_F(SceneRoutines, ASceneEndingRightAfterARemovalFreesEachRoutineOnce) {
  bool released = false;
  int resumes = 0;
  {
    // The block ends the scene with no frame after the removal. The flag lies outside it, so the
    // guard never writes to a dead variable.
    Scene s(log, prefs);
    GameObject& doomed = s.CreateObject("Doomed");
    doomed.AddComponent<Owner>().StartCoroutine(Forever(released, resumes));
    s.Step(0.1);
    s.Destroy(doomed);
    s.Step(0.1);  // the removal at the end of this frame stops the routine
    EXPECT_TRUE(released);
  }
  // One resume in each of the two frames: the plain Destroy lets frame 2 run the routine before
  // the removal stops it.
  EXPECT_EQ(resumes, 2);
}

Routine StopsItself(Component& self, bool destroy, bool waitFirst, Journal& journal) {
  if (waitFirst) co_await NextFrame{};
  if (destroy)
    self.GetScene().DestroyImmediate(self.Object());
  else
    self.Object().SetActive(false);
  // The routine has just stopped itself but is still running, so its frame must survive until it
  // next suspends. From here on the code uses just the journal, which does not belong to the
  // object that may be gone.
  journal.push_back("after");
  // Suspending is where the stop takes hold: the routine is never resumed from this wait, so
  // "never" must not appear.
  co_await NextFrame{};
  journal.push_back("never");
}

TEST_F(SceneRoutines, ARoutineMayDeactivateOrDestroyItsOwnObject) {
  for (bool destroy : {false, true}) {
    // Without the first wait the routine stops itself inside the StartCoroutine call; with it,
    // while the scene is resuming routines during a frame. The second step below would resume a
    // routine wrongly kept.
    for (bool waitFirst : {false, true}) {
      SCOPED_TRACE(std::string(destroy ? "destroy" : "deactivate") +
                   (waitFirst ? " after a wait" : " at once"));
      Scene s(log, prefs);
      Owner& owner = s.CreateObject("Self").AddComponent<Owner>();
      Journal notes;
      s.Begin();
      owner.StartCoroutine(StopsItself(owner, destroy, waitFirst, notes));
      s.Step(0.1);
      s.Step(0.1);
      EXPECT_EQ(notes, (Journal{"after"}));
      EXPECT_EQ(s.RunningRoutines(), 0);
    }
  }
}

TEST_F(SceneDestroy, DelayedDestroyLandsOnTheFrameTheDelayIsReached) {
  struct Case {
    double dt;
    std::int64_t goneAfterFrame;
  };
  // The removal falls on the first frame at or past 1 second: 0.25 gets there in 4 frames, 0.1 in
  // 10, 0.3 passes it at 1.2 in frame 4, and 5 passes it in frame 1.
  for (const Case& c : {Case{0.25, 4}, Case{0.1, 10}, Case{0.3, 4}, Case{5, 1}}) {
    SCOPED_TRACE("dt " + std::to_string(c.dt));
    Scene s(log, prefs);
    Journal notes;
    GameObject& target = s.CreateObject("Target");
    Probe& probe = target.AddComponent<Probe>(notes, "t");
    std::int64_t timerFrame = 0;
    // The timer sits on the object about to be destroyed and has the same delay, so it must fire
    // before the removal cancels it.
    probe.Invoke("Same", 1, [&] { timerFrame = s.FrameCount(); });
    s.Destroy(target, 1);

    std::int64_t goneAt = 0;
    while (!goneAt && s.FrameCount() < 100) {
      s.Step(c.dt);
      if (!s.Root().Find("Target")) goneAt = s.FrameCount();
    }
    EXPECT_EQ(goneAt, c.goneAfterFrame);
    EXPECT_EQ(timerFrame, c.goneAfterFrame) << "a timer of the same delay fires in the same frame";
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "t.OnDestroy"), 1);
  }
}

TEST_F(SceneDestroy, PlainDestroyKeepsTheObjectUntilTheEndOfTheFrame) {
  GameObject& target = scene.CreateObject("Target");
  AddProbe(scene.CreateObject("Killer"), "killer").onUpdate = [&](Probe&) {
    if (scene.FrameCount() == 1) {
      // Asking twice in one frame must still give a single OnDestroy.
      scene.Destroy(target);
      scene.Destroy(target);
    }
  };
  // Added after the killer's probe though its object was created first. The order in which
  // components were added decides, so the killer acts before the target's start-frame update,
  // which still takes place.
  AddProbe(target, "target");
  scene.Step(0.1);
  EXPECT_EQ(journal, (Journal{"killer.Awake", "target.Awake", "killer.Start", "target.Start", "killer.Update",
                              "target.Update", "target.OnDestroy"}));
  scene.Step(0.1);
  EXPECT_EQ(journal.back(), "killer.Update");
}

TEST_F(SceneDestroy, DestroyImmediateRemovesTheSubtreeChildrenFirst) {
  GameObject& panel = scene.CreateObject("Panel");
  AddProbe(panel, "panel");
  AddProbe(panel.CreateChild("Row"), "row");
  // A second component on the child, there to check that removing the parent also takes the
  // child's components out of the type lists.
  panel.Find("Row")->AddComponent<Owner>();
  scene.Step(0.1);
  journal.clear();

  // Works inside the call, with no frame needed. The child's OnDestroy comes first, so it runs
  // while its parent has not yet had its own.
  scene.DestroyImmediate(panel);
  EXPECT_EQ(journal, (Journal{"row.OnDestroy", "panel.OnDestroy"}));
  EXPECT_TRUE(panel.IsDestroyed());
  EXPECT_EQ(scene.Root().Find("Panel"), nullptr);
  EXPECT_TRUE(scene.FindObjectsOfType<Owner>().empty());
  scene.DestroyImmediate(panel);  // a second time does nothing
  scene.Step(0.1);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(SceneDestroy, PendingDestroyOfAnObjectRemovedEarlierIsDropped) {
  GameObject& panel = scene.CreateObject("Panel");
  GameObject& row = panel.CreateChild("Row");
  AddProbe(row, "row");
  // The parent's removal at 0.5 comes in frame 2 and takes the row along. The row's own request
  // would fall due at 1, in frame 4, and must not act on it a second time.
  scene.Destroy(row, 1);
  scene.Destroy(panel, 0.5f);
  Steps(10, 0.25);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "row.OnDestroy"), 1);
  EXPECT_TRUE(scene.Root().Children().empty());
}

TEST_F(SceneQueries, TagsFindActiveObjectsInTheOrderTagged) {
  GameObject& feed = scene.CreateObject("Feed");
  GameObject& nested = feed.CreateChild("Nested");
  GameObject& top = scene.CreateObject("Top");
  // Tagged in the opposite order to creation, so a list in creation or tree order would fail the
  // comparison below.
  top.SetTag("Vids");
  nested.SetTag("Vids");
  scene.CreateObject("Plain");

  EXPECT_EQ(scene.FindWithTag("Vids"), &top);
  EXPECT_EQ(scene.FindGameObjectsWithTag("Vids"), (std::vector<GameObject*>{&top, &nested}));
  EXPECT_EQ(scene.FindWithTag("None"), nullptr);

  // The nested object itself stays switched on; it drops out of the search because an object above
  // it is inactive, and it keeps its tag.
  feed.SetActive(false);
  EXPECT_EQ(scene.FindGameObjectsWithTag("Vids"), (std::vector<GameObject*>{&top}));
  top.SetTag("Other");
  EXPECT_EQ(scene.FindWithTag("Vids"), nullptr);
  EXPECT_EQ(scene.FindWithTag("Other"), &top);

  feed.SetActive(true);
  // Taking the old tag again counts as a new tagging, so this object now comes after the nested
  // one instead of regaining first place.
  top.SetTag("Vids");
  EXPECT_EQ(scene.FindGameObjectsWithTag("Vids"), (std::vector<GameObject*>{&nested, &top}));
  EXPECT_EQ(scene.FindWithTag("Other"), nullptr);
  scene.DestroyImmediate(feed);
  EXPECT_EQ(scene.FindGameObjectsWithTag("Vids"), (std::vector<GameObject*>{&top}));
}

TEST_F(SceneQueries, FindObjectsOfTypeListsActiveComponentsInCreationOrder) {
  Owner& first = scene.CreateObject("A").AddComponent<Owner>();
  GameObject& hidden = scene.CreateObject("Hidden");
  Special& special = hidden.AddComponent<Special>();
  Owner& last = scene.CreateObject("C").AddComponent<Owner>();

  EXPECT_EQ(scene.FindObjectsOfType<Owner>(), (std::vector<Owner*>{&first, &special, &last}));
  EXPECT_EQ(scene.FindObjectsOfType<Special>(), (std::vector<Special*>{&special}));
  // Components of an inactive object leave the results for the base and the derived type alike; a
  // search for a single one then gives null.
  hidden.SetActive(false);
  EXPECT_EQ(scene.FindObjectsOfType<Owner>(), (std::vector<Owner*>{&first, &last}));
  EXPECT_EQ(scene.FindObjectOfType<Special>(), nullptr);

  Special& added = scene.CreateObject("D").AddComponent<Special>();
  EXPECT_EQ(scene.FindObjectOfType<Special>(), &added);
  scene.DestroyImmediate(first.Object());
  EXPECT_EQ(scene.FindObjectsOfType<Owner>(), (std::vector<Owner*>{&last, &added}));
}

TEST_F(SceneQueries, TypeListsStayInCreationOrderAsManyComponentsComeAndGo) {
  // Two classes of one base, interleaved, asked for before and after many removals (enough to close
  // the gaps) and additions; the first ask of a new type comes after them all.
  std::vector<Owner*> all;
  for (int i = 0; i < 200; ++i) {
    GameObject& o = scene.CreateObject("O" + std::to_string(i));
    // Every third object, from index 0, gets the derived type. The conditional has one result type
    // because both branches convert to a pointer to the base.
    all.push_back(i % 3 == 0 ? &o.AddComponent<Special>() : &o.AddComponent<Owner>());
  }
  EXPECT_EQ(scene.FindObjectsOfType<Owner>(), all);
  // Removes the 100 even indices and leaves the 100 odd ones. The pointers of the removed ones
  // stay in the list but are not used again.
  for (std::size_t i = 0; i < all.size(); i += 2) scene.DestroyImmediate(all[i]->Object());
  scene.Step(0.1);
  std::vector<Owner*> kept;
  std::vector<Special*> specials;
  for (std::size_t i = 1; i < all.size(); i += 2) {
    kept.push_back(all[i]);
    // Index 3, 9, 15 and so on were created as the derived type above, which is what makes the
    // downcast valid.
    if (i % 3 == 0) specials.push_back(static_cast<Special*>(all[i]));
  }
  Special& added = scene.CreateObject("Added").AddComponent<Special>();
  kept.push_back(&added);
  specials.push_back(&added);
  EXPECT_EQ(scene.FindObjectsOfType<Owner>(), kept);
  EXPECT_EQ(scene.FindObjectsOfType<Special>(), specials);
  EXPECT_EQ(scene.FindObjectOfType<Special>(), specials.front());
}

// Answers drags and keeps what it was sent.
class DragProbe : public Component {
 public:
  // Answering true makes this component the receiver of drags that start on its object or on
  // something inside it.
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent& e) override { Note("begin", e); }
  void OnDrag(const PointerEvent& e) override { Note("drag", e); }
  void OnEndDrag(const PointerEvent& e) override { Note("end", e); }

  Journal events;
  PointerEvent last;

 private:
  void Note(const char* what, const PointerEvent& e) {
    events.push_back(what);
    // Overwritten by each call, so after a finished drag it holds what the end event carried.
    last = e;
  }
};

// A scene laid out in screen pixels: each box is placed by its top-left corner.
class SceneInput : public SceneFixture {
 protected:
  GameObject& Box(std::string name, RectF rect, GameObject* parent = nullptr, bool raycast = true) {
    GameObject& o = scene.CreateObject(std::move(name), parent);
    // Anchors and pivot at the top left corner make the object's position that of the corner, so a
    // rectangle can be given as it is seen on screen, with y running down.
    o.transform.anchorMin = o.transform.anchorMax = {0, 1};
    o.transform.pivot = {0, 1};
    o.transform.sizeDelta = {rect.w, rect.h};
    o.SetWorldPosition(scene.camera.ScreenToWorldPoint({rect.x, rect.y, 0}));
    // Decides whether a pointer can hit the box. Boxes made later lie above earlier ones, which
    // the tests use to cover things.
    o.AddComponent<Image>().raycastTarget = raycast;
    return o;
  }
  Button& ButtonBox(std::string name, RectF rect, GameObject* parent = nullptr) {
    Button& b = Box(name, rect, parent).AddComponent<Button>();
    // The name is captured by value, since the listener outlives this call.
    b.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  Journal clicks;
};

TEST_F(SceneInput, ATapIsHandledAtTheStartOfTheNextFrame) {
  ButtonBox("Play", {100, 100, 200, 100});
  // Starts at -1 so that an update that never ran is told apart from one that saw no click. The
  // final 1 shows that input is handled before the updates.
  int clicksSeenInUpdate = -1;
  AddProbe(scene.CreateObject("Watcher"), "w").onUpdate = [&](Probe&) {
    clicksSeenInUpdate = static_cast<int>(clicks.size());
  };
  scene.Tap({150, 150});
  EXPECT_TRUE(clicks.empty());
  scene.Step(0.1);
  EXPECT_EQ(clicks, (Journal{"Play"}));
  EXPECT_EQ(clicksSeenInUpdate, 1);
}

TEST_F(SceneInput, TapHitsTheTopmostTargetAndBubblesToTheNearestButton) {
  // Play spans x 100 to 300 and its icon x 120 to 170. Shop spans 400 to 600 with its right half,
  // from 500, under the cover. The glass lies over Play's left part but is no target.
  GameObject& play = ButtonBox("Play", {100, 100, 200, 100}).Object();
  Box("Icon", {120, 110, 50, 50}, &play);
  play.CreateChild("Label").AddComponent<Text>().text = "Play";
  Box("Glass", {100, 100, 60, 100}, nullptr, false);
  ButtonBox("Shop", {400, 100, 200, 100});
  Box("Cover", {500, 100, 100, 100});

  struct Case {
    const char* name;
    Vec2 down;
    Vec2 up;
    Journal clicked;
  };
  // Press and release need not hit the same object, just lead up to the same button: 168 is on the
  // icon and 175 beside it, yet both belong to Play. The cover is no child of Shop, so a tap on it
  // finds no button above it.
  const Case cases[] = {
      {"on the button", {250, 150}, {250, 150}, {"Play"}},
      {"on its icon", {130, 120}, {130, 120}, {"Play"}},
      {"through a non-target", {110, 180}, {110, 180}, {"Play"}},
      {"beside the cover", {450, 150}, {450, 150}, {"Shop"}},
      {"on the cover", {550, 150}, {550, 150}, {}},
      {"pressed on the icon's edge, lifted just beside it", {168, 130}, {175, 130}, {"Play"}},
      {"pressed beside the icon, lifted on it", {175, 130}, {168, 130}, {"Play"}},
      {"lifted off the button", {250, 150}, {700, 700}, {}},
      {"pressed off, lifted on", {700, 700}, {250, 150}, {}},
      {"empty space", {900, 1500}, {900, 1500}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    scene.PointerDown(c.down);
    scene.PointerUp(c.up);
    scene.Step(0.1);
    EXPECT_EQ(clicks, c.clicked);
  }
}

TEST_F(SceneInput, ADragGoesToWhereItBeganAndDoesNotClick) {
  GameObject& list = Box("List", {0, 600, 1080, 400});
  DragProbe& drags = list.AddComponent<DragProbe>();
  // The item is a child of the list, so one press can become either a click on the item or a drag
  // of the list.
  Button& item = ButtonBox("Item", {100, 700, 300, 100}, &list);
  DragProbe& other = Box("Other", {0, 1200, 1080, 400}).AddComponent<DragProbe>();

  struct Case {
    const char* name;
    std::vector<Vec2> moves;
    Journal events;
    Journal clicked;
  };
  // The press is at (100, 700). Moving to (123, 700) is 23 pixels and still clicks; (124, 700) is
  // 24 and turns into a drag, whose first move gives both "begin" and "drag". In the last row the
  // pointer enters the other area at y 1300, but the events stay with the list.
  const Case cases[] = {
      {"a small wobble is still a tap", {{110, 710}, {120, 700}}, {}, {"Item"}},
      {"just under the threshold", {{123, 700}}, {}, {"Item"}},
      {"at the threshold", {{124, 700}}, {"begin", "drag", "end"}, {}},
      {"across another drag area",
       {{100, 760}, {100, 1300}, {100, 1400}},
       {"begin", "drag", "drag", "drag", "end"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    drags.events.clear();
    scene.PointerDown({100, 700});
    for (Vec2 m : c.moves) scene.PointerMove(m);
    scene.PointerUp(c.moves.back());
    scene.Step(0.1);
    EXPECT_EQ(drags.events, c.events);
    EXPECT_EQ(clicks, c.clicked);
    EXPECT_TRUE(other.events.empty());
    if (!c.events.empty()) {
      // The press position stays where the pointer went down, not where the threshold was crossed.
      EXPECT_EQ(drags.last.pressPosition, (Vec2{100, 700}));
      EXPECT_EQ(drags.last.position, c.moves.back());
    }
    // Three seconds of frames let the button's press effect run out, after a drag as much as after
    // a click.
    Steps(30, 0.1);
    EXPECT_FLOAT_EQ(item.Object().visual.pressScale, 1) << "the press was released";
  }
}

TEST_F(SceneInput, AButtonThatHidesItsWindowIsFullSizeWhenShownAgain) {
  GameObject& window = Box("Window", {0, 0, 1080, 1000});
  Button& close = ButtonBox("Close", {900, 20, 150, 150}, &window);
  // Hides the window from inside the click, so the button becomes inactive while it is still
  // showing its press.
  close.AddListener([&] { window.SetActive(false); });
  scene.Tap({950, 60});
  scene.Step(0.1);
  EXPECT_FALSE(window.ActiveSelf());

  window.SetActive(true);
  // Half a second after being shown again the scale must be exactly 1, with no remainder of the
  // interrupted press.
  Steps(5, 0.1);
  EXPECT_EQ(close.Object().visual.pressScale, 1);
}

// The bonus window's fault: its Take paid again for every tap during the closing animation.
TEST_F(SceneInput, AClosingWindowTakesNoTapsAndPassesNoneThrough) {
  // Fills the screen beneath the window, so a tap that leaked through the closing window would add
  // "Feed" to the clicks.
  ButtonBox("Feed", {0, 0, 1080, 1920});
  GameObject& window = Box("Window", {0, 0, 1080, 1920});
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = Animator::WindowStyle::ScaleIn;
  animator.windowSeconds = 0.3f;
  int paid = 0;
  Button& take = ButtonBox("Take", {300, 800, 400, 200}, &window);
  take.AddListener([&] {
    ++paid;
    animator.SetBool("isOpened", false);
  });
  // One second of frames is well past the 0.3 seconds of the animation, so the window is fully
  // open. Both counters are reset here, so each check counts from the latest opening.
  auto open = [&] {
    animator.SetBool("isOpened", true);
    Steps(20, 0.05);
    clicks.clear();
    paid = 0;
  };

  struct Case {
    const char* name;
    std::vector<int> tapsPerFrame;  // taps on Take in each of consecutive frames
    Vec2 laterTap;                  // one more tap during the closing, elsewhere on the window
  };
  const Case cases[] = {
      {"one tap", {1}, {500, 900}},
      {"taps on three frames in a row", {1, 1, 1}, {500, 900}},
      {"a double click in one frame", {2}, {500, 900}},
      {"a tap on the backdrop while it closes", {1}, {100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    for (int taps : c.tapsPerFrame) {
      // Several taps may be queued before one step. The first starts the closing, and the others
      // in the same frame must already be refused.
      for (int i = 0; i < taps; ++i) scene.Tap({500, 900});
      // Short frames keep the whole sequence inside the closing: three tap frames and the later
      // tap take 4/60, about 0.07 of the 0.3 seconds.
      scene.Step(1.0 / 60);
    }
    scene.Tap(c.laterTap);
    scene.Step(1.0 / 60);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(clicks, (Journal{"Take"})) << "nothing below the closing window was tapped";
  }

  // This time the closing is allowed to finish. The same point then belongs to the feed, so the
  // second tap goes there.
  open();
  scene.Tap({500, 900});
  Steps(20, 0.05);
  scene.Tap({500, 900});
  scene.Step(0.05);
  EXPECT_EQ(clicks, (Journal{"Take", "Feed"})) << "once closed, taps reach what lies below";
  open();
  scene.Tap({500, 900});
  scene.Step(0.05);
  EXPECT_EQ(paid, 1) << "opened again, the window takes taps";
}

using ScenePost = SceneFixture;

TEST_F(ScenePost, WorkFromOtherThreadsRunsOnTheMainThreadAtTheStartOfTheNextFrame) {
  AddProbe(scene.CreateObject("P"), "p");
  // Gets the probe's Awake and Start out of the way, so that the next frame adds a single entry of
  // its own.
  scene.Step(0.1);
  journal.clear();
  const auto main = std::this_thread::get_id();
  std::vector<std::thread> workers;
  // Each thread takes its number by value, because the loop variable changes while the thread is
  // running.
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      for (int i = 0; i < 25; ++i)
        scene.Post([&, w, i] {
          EXPECT_EQ(std::this_thread::get_id(), main);
          journal.push_back(std::to_string(w) + ":" + std::to_string(i));
        });
    });
  // All 100 pieces of work are posted before the frame starts. They run on one thread, so the
  // journal needs no lock.
  for (auto& t : workers) t.join();
  EXPECT_TRUE(journal.empty()) << "nothing runs until the frame";
  scene.Step(0.1);
  // Four threads times 25 entries, and the probe's update. How the threads interleave is left
  // open; just the order within each is checked.
  ASSERT_EQ(journal.size(), 101u);
  EXPECT_EQ(journal.back(), "p.Update") << "before the frame's updates";
  for (int w = 0; w < 4; ++w) {
    // Each thread's work in the order it was posted.
    std::vector<std::string> mine;
    for (const auto& entry : journal)
      if (entry.starts_with(std::to_string(w) + ":")) mine.push_back(entry);
    ASSERT_EQ(mine.size(), 25u);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(mine[i], std::to_string(w) + ":" + std::to_string(i));
  }
}

TEST_F(ScenePost, WorkPostedWhileRunningWaitsForTheNextFrame) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // Posts itself again while the queue is being run. If such work were taken up in the same
    // frame, the step would never end.
    scene.Post(again);
  };
  scene.Post(again);
  scene.Step(0.1);
  EXPECT_EQ(runs, 1);
  scene.Step(0.1);
  EXPECT_EQ(runs, 2);
}

TEST(ScenePostAfterTheEnd, AWorkerThatFinishesLateTouchesNothing) {
  Log log;
  PlayerPrefs prefs;
  std::shared_ptr<MainThreadQueue> queue;
  bool ran = false;
  {
    Scene scene(log, prefs);
    // Shared ownership lets a worker hold the queue beyond the scene's life, so a late post still
    // has a valid object to go to.
    queue = scene.PostQueue();
    queue->Post([&] { ran = true; });  // never drained: the scene ends first
  }
  queue->Post([&] { ran = true; });
  // Both pieces are dropped, the one posted before the scene ended and the one after: draining by
  // hand runs neither. The handler for exceptions does nothing, as none is expected.
  queue->Drain([](std::exception_ptr) {});
  EXPECT_FALSE(ran);
  EXPECT_TRUE(queue->Empty());
}

// Work that throws ends where the engine runs it (a routine, a timer, posted work, a background job's
// completion) with one error line; the frame and everything else go on.
Routine ThrowsAtOnce(bool& released, int& runs) {
  FrameGuard guard{released};
  ++runs;
  throw std::runtime_error("bad name");
  // Never reached, but a function is a coroutine only if its body contains such a keyword. Without
  // it the throw would leave a plain function call.
  co_return;
}

Routine ThrowsAfterAFrame(bool& released, int& runs) {
  FrameGuard guard{released};
  co_await NextFrame{};
  ++runs;
  throw std::runtime_error("bad name");
}

Routine ThrowsAfterSeconds(bool& released, int& runs) {
  FrameGuard guard{released};
  // Over in frame 3 of the five, at 0.3, so the throw comes from a routine woken out of sleep.
  co_await WaitForSeconds(0.25);
  ++runs;
  throw std::runtime_error("bad name");
}

Routine ThrowsInItsCondition(bool& released, int& runs) {
  FrameGuard guard{released};
  co_await WaitUntil([&runs]() -> bool {
    // Counted inside the condition, so a count of 1 proves that a condition that threw is not
    // asked again on later frames.
    ++runs;
    throw std::runtime_error("bad name");
  });
  ADD_FAILURE() << "went on past a condition that threw";
}

Routine ThrowsSomethingElse(bool& released, int& runs) {
  FrameGuard guard{released};
  co_await NextFrame{};
  ++runs;
  // Not derived from std::exception, so there is no message to take; the log line must say so in
  // words of its own.
  throw 42;
}

Routine ThrowsWhenItsJobIsDone(Scene& scene, bool& released, int& runs) {
  FrameGuard guard{released};
  // The job does nothing; the throw comes after it, once the routine has been resumed.
  JobPool::Job job(*scene.services.jobs, [] {});
  co_await Background{scene, job};
  ++runs;
  throw std::runtime_error("bad name");
}

Routine AwaitsAJobThatThrows(Scene& scene, bool& released, int& runs) {
  FrameGuard guard{released};
  JobPool::Job job(*scene.services.jobs, [&runs] {
    // The work counted here is the job itself. Its exception has to come out at the co_await
    // below, so the routine ends there and the line after it is not reached.
    ++runs;
    throw std::runtime_error("bad name");
  });
  co_await Background{scene, job};
  ADD_FAILURE() << "went on after its job failed";
}

using SceneFailures = SceneFixture;

TEST_F(SceneFailures, WorkThatThrowsEndsWithOneLogLineAndTheFrameGoesOn) {
  using Arm = std::function<void(Scene&, Owner&, bool& released, int& runs)>;
  struct Case {
    const char* name;
    Arm arm;
    int runs;  // how often the work ran in five frames of 0.1 s
    const char* line;
    bool routine;
  };
  // The one-shot at 0.15 runs once. The repeating timer is due at 0.05, 0.15, 0.25, 0.35 and 0.45,
  // so it runs 5 times although its second run throws. Two pieces of posted work make 2 runs, the
  // second after the failure of the first.
  const Case cases[] = {
      {"a routine's first run",
       [](Scene&, Owner& o, bool& released, int& runs) { o.StartCoroutine(ThrowsAtOnce(released, runs)); }, 1,
       "Routine of Owner on Thrower failed: bad name", true},
      {"a routine after a frame",
       [](Scene&, Owner& o, bool& released, int& runs) {
         o.StartCoroutine(ThrowsAfterAFrame(released, runs));
       },
       1, "Routine of Owner on Thrower failed: bad name", true},
      {"a routine that slept",
       [](Scene&, Owner& o, bool& released, int& runs) {
         o.StartCoroutine(ThrowsAfterSeconds(released, runs));
       },
       1, "Routine of Owner on Thrower failed: bad name", true},
      {"a routine's condition",
       [](Scene&, Owner& o, bool& released, int& runs) {
         o.StartCoroutine(ThrowsInItsCondition(released, runs));
       },
       1, "Routine of Owner on Thrower failed: bad name", true},
      {"not a std::exception",
       [](Scene&, Owner& o, bool& released, int& runs) {
         o.StartCoroutine(ThrowsSomethingElse(released, runs));
       },
       1, "Routine of Owner on Thrower failed: an exception that is not a std::exception", true},
      {"a background job's completion",
       [](Scene& s, Owner& o, bool& released, int& runs) {
         o.StartCoroutine(ThrowsWhenItsJobIsDone(s, released, runs));
       },
       1, "Routine of Owner on Thrower failed: bad name", true},
      {"a background job itself",
       [](Scene& s, Owner& o, bool& released, int& runs) {
         o.StartCoroutine(AwaitsAJobThatThrows(s, released, runs));
       },
       1, "Routine of Owner on Thrower failed: bad name", true},
      {"a timer",
       [](Scene&, Owner& o, bool&, int& runs) {
         o.Invoke("Boom", 0.15f, [&runs] {
           ++runs;
           throw std::runtime_error("bad name");
         });
       },
       1, "Timer \"Boom\" of Owner on Thrower failed: bad name", false},
      {"a repeating timer runs on",
       [](Scene&, Owner& o, bool&, int& runs) {
         o.InvokeRepeating("Boom", 0.05f, 0.1f, [&runs] {
           if (++runs == 2) throw std::runtime_error("bad name");
         });
       },
       5, "Timer \"Boom\" of Owner on Thrower failed: bad name", false},
      {"posted work, and the work after it",
       [](Scene& s, Owner&, bool&, int& runs) {
         s.Post([&runs] {
           ++runs;
           throw std::runtime_error("bad name");
         });
         s.Post([&runs] { ++runs; });
       },
       2, "Posted work failed: bad name", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The live count is not tied to one scene, so it is read beforehand and compared as a
    // difference.
    const int live = Routine::LiveCount();
    // A log for each row, so that "exactly one line" refers to this row's failure alone.
    Log caseLog;
    Scene s(caseLog, prefs);
    Owner& thrower = s.CreateObject("Thrower").AddComponent<Owner>();
    Owner& bystander = s.CreateObject("Bystander").AddComponent<Owner>();
    bool released = false, frameReleased = false, sleeperReleased = false;
    int runs = 0, frames = 0, sleeps = 0;
    // Two healthy routines run alongside, one waiting for frames and one sleeping 0.1 per round.
    // Each must reach 5 in five frames, which shows that the failure cost them no turn.
    bystander.StartCoroutine(Forever(frameReleased, frames));
    bystander.StartCoroutine(Forever(sleeperReleased, sleeps, 0.1));
    c.arm(s, thrower, released, runs);
    for (int i = 0; i < 5; ++i) s.Step(0.1);

    EXPECT_EQ(s.FrameCount(), 5);
    EXPECT_EQ(runs, c.runs);
    // Stops the test on a mismatch, since the lines below read the first entry.
    ASSERT_EQ(caseLog.Lines().size(), 1u);
    EXPECT_EQ(caseLog.Lines()[0].level, Log::Level::Error);
    EXPECT_EQ(caseLog.Lines()[0].text, c.line);
    EXPECT_EQ(frames, 5) << "the routine beside it missed frames";
    EXPECT_EQ(sleeps, 5);
    EXPECT_EQ(s.RunningRoutines(), 2);
    // Just the two bystanders may be left over from this row; a third would be the failed
    // routine's frame.
    EXPECT_EQ(Routine::LiveCount(), live + 2) << "the routine's frame was not freed";
    // Timers and posted work never touch the flag, so it stays false for them. For routines the
    // guard must have been destroyed by now.
    EXPECT_EQ(released, c.routine) << "a routine that threw keeps its locals";
  }
}

}  // namespace
}  // namespace plk
