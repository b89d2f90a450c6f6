/*
 * Drives a World through creation, activation, moves, destruction, frames, hooks and messages, and
 * checks what components and lookups see at each step. Tests built on SceneTest share one pattern:
 * Probe components append their life-cycle calls to the fixture's trace through a global pointer,
 * and a test clears the trace once its setup is done so that the next comparison covers only the
 * step at hand. Destroy only marks, so tests either run a frame or call FlushDestroyed to see the
 * removal. The tests about the current world and host messages make their own worlds, since how
 * many live and when they end matters there.
 */
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Records every life-cycle call as "name:Event".
std::vector<std::string>* gTrace = nullptr;

// The label is read when an event is logged. On an active object Awake and OnEnable run inside
// AddComponent, before a test can set the label, so they are recorded under the default "p".
class Probe : public Component {
 public:
  std::string label = "p";
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Log("Quit"); }

 private:
  void Log(const char* e) {
    // The pointer is null outside a SceneTest test, and events are then dropped.
    if (gTrace) gTrace->push_back(label + ":" + e);
  }
};

class Thrower : public Component {
  void Update() override { throw std::runtime_error("boom"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  // TearDown runs before the fixture's members are destroyed, so whatever the dying world calls on
  // its probes is not recorded.
  void TearDown() override { gTrace = nullptr; }
  // Declared before the world and therefore destroyed after it, so the vector outlives the
  // components that write to it.
  std::vector<std::string> trace;
  World world;
};

TEST_F(SceneTest, LifeCycleRunsInOrderAcrossFrames) {
  SceneObject& o = world.CreateObject("a");
  o.AddComponent<Probe>();
  // Both calls happen inside AddComponent, before any frame. Start waits for the first frame and
  // runs once, just ahead of the first Update.
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  world.Frame(0.016f);
  world.Frame(0.016f);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:Update"}));
  trace.clear();
  world.Destroy(o);
  EXPECT_TRUE(trace.empty()) << "destruction waits for the end of the frame";
  world.Frame(0.016f);
  // The marked object still gets this frame's Update. Its OnDisable and OnDestroy follow when the
  // frame ends, in that order.
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Update", "p:OnDisable", "p:OnDestroy"}));
}

TEST_F(SceneTest, InactiveObjectsDeferAwakeAndPairEnableWithDisable) {
  SceneObject& parent = world.CreateObject("parent");
  SceneObject& child = world.CreateObject("child", &parent.GetTransform());
  parent.SetActive(false);
  // The child's own flag is on; only its parent is off. That alone holds back Awake until the
  // parent is switched on.
  auto& probe = child.AddComponent<Probe>();
  EXPECT_TRUE(trace.empty());
  world.Frame(0.016f);
  EXPECT_TRUE(trace.empty()) << "no Start or Update under an inactive parent";
  parent.SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  trace.clear();
  // Of the two calls only the first changes anything, so a single OnDisable is expected for the
  // whole sequence that follows.
  probe.SetEnabled(false);
  probe.SetEnabled(false);
  parent.SetActive(false);  // already disabled: no second OnDisable
  probe.SetEnabled(true);   // enabled while inactive: nothing yet
  // Only now are the component enabled and its object active at once, so this line brings the one
  // OnEnable. Awake does not run a second time.
  parent.SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"p:OnDisable", "p:OnEnable"}));
}

TEST_F(SceneTest, ReparentingUnderInactiveParentDisables) {
  SceneObject& off = world.CreateObject("off");
  off.SetActive(false);
  SceneObject& o = world.CreateObject("o");
  o.AddComponent<Probe>();
  trace.clear();
  // The move alone disables the component. The object's own active flag stays on, which is why
  // ActiveSelf and ActiveInHierarchy differ below.
  o.GetTransform().SetParent(&off.GetTransform());
  EXPECT_EQ(trace, (std::vector<std::string>{"p:OnDisable"}));
  EXPECT_FALSE(o.ActiveInHierarchy());
  EXPECT_TRUE(o.ActiveSelf());
}

TEST_F(SceneTest, RefsGoNullAfterDestructionAndSlotsAreReused) {
  SceneObject& a = world.CreateObject("a");
  SceneObject& child = world.CreateObject("child", &a.GetTransform());
  auto& comp = child.AddComponent<Probe>();
  Ref<SceneObject> ra(a), rc(child);
  Ref<Probe> rp(comp);
  world.Destroy(a);
  EXPECT_TRUE(ra) << "still alive until the frame ends";
  // Removing the object takes its child and the child's component with it, so all three refs must
  // go null although only the parent was passed to Destroy.
  world.FlushDestroyed();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rp);
  SceneObject& b = world.CreateObject("b");  // may reuse a slot
  // Asked again after the new object exists: if b took over a's slot, the old ref must stay null
  // and not lead to b.
  EXPECT_FALSE(ra);
  EXPECT_EQ(Ref<SceneObject>(b).Get(), &b);
  EXPECT_EQ(world.LiveObjectCount(), 1u);
}

TEST_F(SceneTest, DestroyingAComponentKeepsTheObject) {
  SceneObject& o = world.CreateObject("o");
  auto& p = o.AddComponent<Probe>();
  Ref<Probe> rp(p);
  world.Destroy(p);
  // The lookup hides the component as soon as it is marked, while the ref and the object's
  // component list keep it until the flush.
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr) << "a component pending destruction is not found";
  world.FlushDestroyed();
  EXPECT_FALSE(rp);
  EXPECT_TRUE(o.Components().empty());
  EXPECT_EQ(trace.back(), "p:OnDestroy");
}

// GetComponent keeps its answer per type until the object's components change; every kind of
// change shows in the next answer, for a class, its base and a class not there yet (a kept
// "none"), and a component asking from its own Awake finds itself.
TEST_F(SceneTest, GetComponentFollowsEveryChangeOfTheComponents) {
  // Deriving from Probe means that adding or removing one Loud must refresh the kept answers for
  // two types, Loud and Probe.
  struct Loud : Probe {};
  struct Adder : Component {
    Adder* seenInAwake = nullptr;
    void Awake() override {
      // Runs inside AddComponent<Adder>, so the new component must already be on the object's
      // list, and an earlier kept "none" for Adder must be gone, before Awake is called. The next
      // line then changes the list again while the first add is still under way.
      seenInAwake = Owner().GetComponent<Adder>();
      Owner().AddComponent<Loud>().label = "woken";
    }
  };
  SceneObject& o = world.CreateObject("o");
  SceneObject& child = world.CreateObject("child", &o.GetTransform());
  const auto expect = [&](const std::string& probe, const std::string& loud, bool adder,
                          const char* step) {
    SCOPED_TRACE(step);
    for (int ask = 0; ask < 2; ++ask) {  // the first answer is kept, the second one read back
      const Probe* p = o.GetComponent<Probe>();
      const Loud* l = o.GetComponent<Loud>();
      EXPECT_EQ(p ? p->label : "none", probe);
      EXPECT_EQ(l ? l->label : "none", loud);
      EXPECT_EQ(o.GetComponent<Adder>() != nullptr, adder);
      const Probe* below = child.ComponentInTree<Probe>();
      // The child's Loud is added and removed in the same steps as those of o, so the loud
      // argument also tells whether "inner" is there. The search does not go up to the parent: in
      // the second step o holds "first" and the child still answers "none".
      EXPECT_EQ(below ? below->label : "none", loud == "none" ? "none" : "inner");
    }
  };
  expect("none", "none", false, "empty");
  o.AddComponent<Probe>().label = "first";
  expect("first", "none", false, "a base-class component added");
  Loud& second = o.AddComponent<Loud>();
  second.label = "second";
  child.AddComponent<Loud>().label = "inner";
  expect("first", "second", false, "a derived one added after it");
  // Probe is asked for by its base class and gives "first", the earlier of the two. Once that is
  // marked, the Loud called "second" answers for both types.
  world.Destroy(*o.GetComponent<Probe>());
  expect("second", "second", false, "the first marked for destruction");
  world.FlushDestroyed();
  expect("second", "second", false, "the first removed");
  Adder& adder = o.AddComponent<Adder>();
  EXPECT_EQ(adder.seenInAwake, &adder);
  expect("second", "second", true, "one added whose Awake adds another");
  // The list is now second, adder, woken. With second marked, the Loud that Adder's Awake added is
  // the next match for Probe and Loud alike.
  world.Destroy(second);
  expect("woken", "woken", true, "the second marked for destruction");
  world.Destroy(adder);
  world.Destroy(*o.GetComponent<Loud>());
  world.Destroy(*child.GetComponent<Loud>());
  world.FlushDestroyed();
  expect("none", "none", false, "all removed");
}

TEST_F(SceneTest, TemplateBuildWakesAfterTheWholeTreeExists) {
  std::vector<std::string> seenChildren;
  struct Looker : Component {
    std::vector<std::string>* out = nullptr;
    void Awake() override {
      for (Transform* c : GetTransform().Children()) out->push_back(c->Owner().Name());
    }
  };
  Template t{"Box", [&](SceneObject& root) {
               // The Looker is added before the lid exists. Were it woken at once, as on a plain
               // active object, it would find no children; Instantiate holds Awake back until this
               // function has returned.
               root.AddComponent<Looker>().out = &seenChildren;
               world.CreateObject("Lid", &root.GetTransform());
             }};
  SceneObject& copy = world.Instantiate(t);
  EXPECT_EQ(copy.Name(), "Box");
  EXPECT_EQ(seenChildren, std::vector<std::string>{"Lid"});
  // With the flag set, the name gets "(copy)" appended; the call above, without it, keeps the
  // template's plain name.
  EXPECT_EQ(world.Instantiate(t, true).Name(), "Box(copy)");
}

TEST_F(SceneTest, FindsByPathAndTag) {
  SceneObject& global = world.CreateObject("Global");
  SceneObject& ui = world.CreateObject("UIRoot", &global.GetTransform());
  SceneObject& text = world.CreateObject("Text", &ui.GetTransform());
  text.SetTag("Label");
  // A leading slash is accepted and changes nothing: the path starts at the roots with or without
  // it.
  EXPECT_EQ(world.Find("/Global"), &global);
  EXPECT_EQ(world.Find("Global/UIRoot/Text"), &text);
  EXPECT_EQ(global.GetTransform().Find("UIRoot/Text"), &text.GetTransform());
  EXPECT_EQ(global.GetTransform().Find("Text"), nullptr) << "Find looks at direct children";
  EXPECT_EQ(world.FindWithTag("Label"), &text);
  // Text itself stays switched on. An inactive parent is enough to hide it from the tag lookup.
  ui.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Label"), nullptr);
}

// FindWithTag answers from the objects of each tag: the first active one in the tree's order
// (roots in order, depth first) whatever was tagged, retagged, moved, hidden or destroyed.
TEST_F(SceneTest, FindWithTagFollowsRetagsMovesActivityAndDestruction) {
  SceneObject& a = world.CreateObject("A");
  SceneObject& b = world.CreateObject("B");
  SceneObject& deep = world.CreateObject("Deep", &a.GetTransform());
  SceneObject& late = world.CreateObject("Late", &b.GetTransform());
  late.SetTag("Cam");
  EXPECT_EQ(world.FindWithTag("Cam"), &late);
  deep.SetTag("Cam");
  EXPECT_EQ(world.FindWithTag("Cam"), &deep) << "two active: the first in the tree";
  // The steps build on each other, and each names the object the lookup must give once its change
  // is made.
  const struct {
    const char* what;
    std::function<void()> change;
    SceneObject* found;
  } steps[] = {
      {"its root hidden", [&] { a.SetActive(false); }, &late},
      {"moved under the shown root, after Late",
       [&] { deep.GetTransform().SetParent(&b.GetTransform(), false); }, &late},
      {"Late retagged", [&] { late.SetTag("Other"); }, &deep},
      {"Late tagged back and put first",
       [&] {
         late.SetTag("Cam");
         // The roots are now A, B, Deep. Late, a child of B, comes before Deep in the walk
         // although it got its tag back later, so tree order decides and not the order of tagging.
         deep.GetTransform().SetParent(nullptr, false);  // now a root after B
       },
       &late},
      {"Late destroyed", [&] { world.Destroy(late), world.FlushDestroyed(); }, &deep},
      {"Deep untagged", [&] { deep.SetTag(std::string(SceneObject::kUntagged)); }, nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(world.FindWithTag("Cam"), step.found);
  }
  // A has been hidden since the first step, and Deep, untagged just now, stands after B, so B is
  // the first active object with the default tag.
  EXPECT_EQ(world.FindWithTag("Untagged"), &b) << "the untagged are found by the walk";
}

TEST_F(SceneTest, UnloadKeepsMarkedRoots) {
  SceneObject& keep = world.CreateObject("Global");
  keep.MarkSurvivesSceneLoads();
  world.CreateObject("Level");
  world.UnloadScene();
  // An assert, so that a wrong count ends the test before the first root is read from what may be
  // an empty list. No flush or frame is needed: Level is gone when UnloadScene returns.
  ASSERT_EQ(world.Roots().size(), 1u);
  EXPECT_EQ(world.Roots()[0], &keep);
}

TEST_F(SceneTest, SiblingOrder) {
  SceneObject& p = world.CreateObject("p");
  SceneObject& a = world.CreateObject("a", &p.GetTransform());
  SceneObject& b = world.CreateObject("b", &p.GetTransform());
  world.CreateObject("c", &p.GetTransform());
  // The order goes from a, b, c to b, a, c, which puts a at index 1.
  b.GetTransform().MoveToFirst();
  EXPECT_EQ(p.GetTransform().GetChild(0), &b.GetTransform());
  EXPECT_EQ(a.GetTransform().ChildIndex(), 1);
  // An index past the end is clamped to the last place: the order becomes b, c, a, and a reports
  // 2.
  a.GetTransform().SetChildIndex(99);
  EXPECT_EQ(a.GetTransform().ChildIndex(), 2);
}

TEST_F(SceneTest, WorldAndLocalTransformsAgree) {
  SceneObject& p = world.CreateObject("p");
  p.GetTransform().SetLocalPosition({1, 2, 3});
  p.GetTransform().SetLocalEulerAngles({0, 90, 0});
  p.GetTransform().SetLocalScale({2, 2, 2});
  SceneObject& c = world.CreateObject("c", &p.GetTransform());
  c.GetTransform().SetLocalPosition({0, 0, 1});
  // +z of a parent turned 90° about y points along +x; scale 2 doubles the offset.
  const vec3 w = c.GetTransform().Position();
  // The local offset (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0), and is added to the
  // parent's (1, 2, 3), giving (3, 2, 3).
  EXPECT_NEAR(w.x, 3, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(w.z, 3, 1e-5);
  c.GetTransform().SetPosition({5, 5, 5});
  EXPECT_NEAR(glm::distance(c.GetTransform().Position(), vec3(5, 5, 5)), 0, 1e-5);
  const vec3 before = c.GetTransform().Position();
  // With true, the world position is kept and the local one is worked out anew.
  c.GetTransform().SetParent(nullptr, true);
  EXPECT_NEAR(glm::distance(c.GetTransform().Position(), before), 0, 1e-5);
  // With false, the local numbers are kept instead. As a root the object had equal local and world
  // positions, so its local position must still match the one saved before.
  c.GetTransform().SetParent(&p.GetTransform(), false);
  EXPECT_NEAR(glm::distance(c.GetTransform().LocalPosition(), before), 0, 1e-5);

  // A world position set under a parent lands where asked after every change above it (the
  // parent's inverse is kept between moves).
  SceneObject& g = world.CreateObject("g");
  p.GetTransform().SetParent(&g.GetTransform(), true);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"nothing", [] {}},
      {"the grandparent moved",
       [&] {
         g.GetTransform().SetLocalPosition({0, 4, -2});
       }},
      {"the grandparent turned",
       [&] {
         g.GetTransform().SetLocalEulerAngles({30, 0, 10});
       }},
      {"the parent scaled",
       [&] {
         p.GetTransform().SetLocalScale({1, 3, 0.5f});
       }},
      {"the parent moved",
       [&] {
         p.GetTransform().SetPosition({-1, 0, 7});
       }},
      {"the parent turned",
       [&] {
         p.GetTransform().SetLocalEulerAngles({0, 45, 90});
       }},
      {"the grandparent turned back", [&] { g.GetTransform().SetRotation(quat(1, 0, 0, 0)); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    change.change();
    // Setting a world position needs the parent's inverse. One left over from before the change
    // would put the object somewhere other than (5, 5, 5).
    c.GetTransform().SetPosition({5, 5, 5});
    EXPECT_NEAR(glm::distance(c.GetTransform().Position(), vec3(5, 5, 5)), 0, 1e-4);
    const mat4 inverse = glm::inverse(p.GetTransform().LocalToWorld());
    const mat4& kept = p.GetTransform().WorldToLocal();
    // Compared exactly, column by column: the kept matrix must be what inverting the current one
    // gives, not merely something close to it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kept[i], inverse[i]);
    // The world rotation, kept the same way, is the product down from the root.
    const quat down = (g.GetTransform().LocalRotation() * p.GetTransform().LocalRotation()) *
                      c.GetTransform().LocalRotation();
    // Also an exact comparison, so the grouping of the product above matters: float products can
    // differ in the last bits when grouped another way.
    EXPECT_EQ(c.GetTransform().Rotation(), down);
  }
}

TEST(EulerTest, RoundTripsAndWraps) {
  const vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 0}, {0, 270, 180}, {80, 10, 5}};
  for (vec3 e : cases) {
    const vec3 back = EulerFromQuat(QuatFromEuler(e));
    // Different angles can describe the same turn, so the rotations are compared and not the
    // angles themselves.
    const quat a = QuatFromEuler(e), b = QuatFromEuler(back);
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good a
    // match as 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // A negative angle comes back wrapped into the range from 0 up to 360: -90 becomes 270.
  const vec3 e = EulerFromQuat(QuatFromEuler({0, -90, 0}));
  EXPECT_NEAR(e.y, 270, 1e-3);
}

TEST_F(SceneTest, FailuresAreLoggedAndTheFrameGoesOn) {
  log::Capture capture;
  SceneObject& o = world.CreateObject("bad");
  o.AddComponent<Thrower>();
  // Added after the Thrower, so its Update comes later in the same pass and is reached only if the
  // exception does not end the pass.
  o.AddComponent<Probe>();
  int hookRuns = 0;
  world.AddHook(FramePhase::kScheduler, [&] { throw std::runtime_error("hook"); });
  // Registered in the same phase behind the hook that throws. Two frames must give two runs, so a
  // failing hook neither stops the ones after it nor ends the frame.
  world.AddHook(FramePhase::kScheduler, [&] { ++hookRuns; });
  world.Post([] { throw std::runtime_error("message"); });
  world.Frame(0.016f);
  world.Frame(0.016f);
  EXPECT_EQ(hookRuns, 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:Update"), 2);
  EXPECT_TRUE(capture.Contains("boom"));
  EXPECT_TRUE(capture.Contains("message"));
}

TEST_F(SceneTest, HooksAndMessagesRunInFrameOrder) {
  std::vector<std::string> order;
  // The hooks are added in the reverse of the order their phases run in, so the expected result
  // cannot come from the order of registration.
  world.AddHook(FramePhase::kAnimation, [&] { order.push_back("animation"); });
  world.AddHook(FramePhase::kTweens, [&] { order.push_back("tweens"); });
  world.AddHook(FramePhase::kScheduler, [&] { order.push_back("scheduler"); });
  world.AddHook(FramePhase::kInput, [&] { order.push_back("input"); });
  // Posted last, yet it runs second: messages are delivered between the input and scheduler
  // phases.
  world.Post([&] { order.push_back("message"); });
  world.Frame(0.5f);
  EXPECT_EQ(order,
            (std::vector<std::string>{"input", "message", "scheduler", "tweens", "animation"}));
  world.GetTime().timeScale = 2.0f;
  world.Frame(0.5f);
  EXPECT_FLOAT_EQ(world.GetTime().deltaTime, 1.0f);
  EXPECT_FLOAT_EQ(world.GetTime().unscaledDeltaTime, 0.5f);
  // Scaled time adds up: 0.5 from the first frame at scale 1, then 0.5 times 2 from the second,
  // gives 1.5.
  EXPECT_DOUBLE_EQ(world.GetTime().time, 1.5);
  // A clock that follows frames moves by the unscaled frame time, before the frame's hooks run.
  const DateTime start = DateTime::FromCivil(2026, 12, 24, 23, 59, 59);
  world.GetClock().FollowFrames(start);
  DateTime seen;
  world.AddHook(FramePhase::kScheduler, [&] { seen = world.GetClock().Now(); });
  world.Frame(0.5f);
  world.Frame(0.5f);
  // The time scale is still 2, so scaled time would give two seconds here. Two frames of 0.5
  // unscaled seconds give one, which carries 23:59:59 over midnight to the 25th.
  EXPECT_EQ(seen, start.AddSeconds(1.0));
  EXPECT_EQ(seen.Day(), 25);
}

TEST_F(SceneTest, ApplicationNotificationsReachActiveComponents) {
  SceneObject& on = world.CreateObject("on");
  on.AddComponent<Probe>().label = "on";
  SceneObject& off = world.CreateObject("off");
  off.AddComponent<Probe>().label = "off";
  off.SetActive(false);
  // Drops the events of the setup, among them the OnDisable of the object just switched off, so
  // that only the two notifications are compared.
  trace.clear();
  world.NotifyPause(true);
  world.NotifyQuit();
  EXPECT_EQ(trace, (std::vector<std::string>{"on:Pause", "on:Quit"}));
}

TEST_F(SceneTest, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      // Without this flag every Update would add one more Probe, and the second frame's trace
      // would hold a new Awake and OnEnable.
      if (done) return;
      done = true;
      Owner().AddComponent<Probe>();
    }
  };
  world.CreateObject("s").AddComponent<Spawner>();
  world.Frame(0.016f);
  // Awake and OnEnable run at once, inside the spawner's Update. Start and Update wait for the
  // next frame although this frame's pass is still going on.
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  world.Frame(0.016f);
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update"}));
}

TEST_F(SceneTest, ChangesDuringTheUpdatePassApplyToLaterComponentsAtOnce) {
  // The first component switches off the ones after it in different ways during its Update;
  // none of them is updated in that frame. An object activated late keeps its creation-order
  // place in the pass.
  SceneObject& early = world.CreateObject("early");
  // Switched off before the Probe is added, so its Awake and Start are still to come when it is
  // activated after the first frame.
  early.SetActive(false);
  early.AddComponent<Probe>().label = "early";
  struct Changer : Component {
    std::function<void()> change;
    void Update() override {
      // The function is taken out of the member before it is called, so it runs in one frame only,
      // and the copy being run does not depend on the member any more.
      if (change) std::exchange(change, nullptr)();
    }
  };
  auto& changer = world.CreateObject("changer").AddComponent<Changer>();
  SceneObject& off = world.CreateObject("off");
  off.SetActive(false);
  SceneObject& a = world.CreateObject("a");
  a.AddComponent<Probe>().label = "a";
  SceneObject& b = world.CreateObject("b");
  auto& pb = b.AddComponent<Probe>();
  pb.label = "b";
  SceneObject& c = world.CreateObject("c");
  auto& pc = c.AddComponent<Probe>();
  pc.label = "c";
  SceneObject& d = world.CreateObject("d");
  d.AddComponent<Probe>().label = "d";
  // Gets Start and the first Update of the others out of the way while change is still empty, so
  // that the next frame shows only what the change does.
  world.Frame(0.016f);
  early.SetActive(true);
  trace.clear();
  changer.change = [&] {
    a.SetActive(false);
    // Destroying a component marks it: it misses this frame's Update at once, but its OnDisable
    // and OnDestroy wait for the end of the frame. That is why b comes after c and d in the trace.
    world.Destroy(pb);
    pc.SetEnabled(false);
    d.GetTransform().SetParent(&off.GetTransform());
  };
  world.Frame(0.016f);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"early:Start", "early:Update", "a:OnDisable", "c:OnDisable",
                                      "d:OnDisable", "b:OnDisable", "b:OnDestroy"}));
  trace.clear();
  a.SetActive(true);
  pc.SetEnabled(true);
  d.GetTransform().SetParent(nullptr);
  world.Frame(0.016f);
  // No Start appears for a, c and d, as they had theirs in the first frame. Their updates follow
  // creation order, and b is missing because its component was destroyed.
  EXPECT_EQ(trace, (std::vector<std::string>{"a:OnEnable", "c:OnEnable", "d:OnEnable",
                                             "early:Update", "a:Update", "c:Update", "d:Update"}));
}

TEST_F(SceneTest, ActivityInHierarchyFollowsEveryAncestor) {
  SceneObject& top = world.CreateObject("top");
  SceneObject& mid = world.CreateObject("mid", &top.GetTransform());
  SceneObject& leaf = world.CreateObject("leaf", &mid.GetTransform());
  SceneObject& other = world.CreateObject("other");
  struct Step {
    const char* what;
    std::function<void()> change;
    // What ActiveInHierarchy must give for each of the two objects after the step; it is true only
    // if the object and all its ancestors are on.
    bool mid, leaf;
  };
  const Step steps[] = {
      {"top off", [&] { top.SetActive(false); }, false, false},
      {"leaf off under an inactive top", [&] { leaf.SetActive(false); }, false, false},
      {"top on, leaf still off", [&] { top.SetActive(true); }, true, false},
      {"leaf on", [&] { leaf.SetActive(true); }, true, true},
      {"other off", [&] { other.SetActive(false); }, true, true},
      {"mid moved under other", [&] { mid.GetTransform().SetParent(&other.GetTransform()); }, false,
       false},
      {"other on", [&] { other.SetActive(true); }, true, true},
      {"mid off, leaf moved to top",
       [&] {
         // The leaf leaves mid for top, which is on, so it stays active while mid goes inactive.
         // The step fails if activity is still taken from the old parent.
         mid.SetActive(false);
         leaf.GetTransform().SetParent(&top.GetTransform());
       },
       false, true},
      {"leaf made a root", [&] { leaf.GetTransform().SetParent(nullptr); }, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(mid.ActiveInHierarchy(), s.mid);
    EXPECT_EQ(leaf.ActiveInHierarchy(), s.leaf);
  }
}

}  // namespace

namespace {

TEST(FrameHooks, ChangesDuringAPhaseApplyFromTheNextFrame) {
  World world;
  std::vector<std::string> ran;
  // Zero stands for no hook here. The variable is declared before the first hook because that hook
  // captures it by reference and reads it when the frame runs, by which time it holds the real id.
  World::HookId second = 0;
  world.AddHook(FramePhase::kScheduler, [&] {
    ran.push_back("first");
    if (second) {
      world.RemoveHook(second);  // removed before its turn: it does not run
      // Cleared so that the swap is made only in the first frame; the second frame would otherwise
      // remove the hook again and add another.
      second = 0;
      world.AddHook(FramePhase::kScheduler, [&] { ran.push_back("added"); });
    }
  });
  second = world.AddHook(FramePhase::kScheduler, [&] { ran.push_back("second"); });
  world.Frame(0.016f);
  // The removal counts at once, the addition only from the next frame, so neither "second" nor
  // "added" has run yet.
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  world.Frame(0.016f);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "added"}));
}

}  // namespace

namespace {

// Records which world was current when a component's code ran.
class WhereAmI : public Component {
 public:
  std::vector<World*> seen;
  void Awake() override { seen.push_back(&World::Current()); }
  void Update() override { seen.push_back(&World::Current()); }
  void OnApplicationQuit() override { seen.push_back(&World::Current()); }
};

TEST(CurrentWorld, IsTheNewestLiveWorldAndNeverADestroyedOne) {
  // Lives through both rounds, so that there is still a world to fall back to when a and b are
  // gone.
  World base;
  // Worlds that die in creation order, and in the reverse order.
  for (bool creationOrder : {true, false}) {
    SCOPED_TRACE(creationOrder ? "creation order" : "reverse order");
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    EXPECT_EQ(&World::Current(), b.get());
    if (creationOrder) {
      a.reset();
      // The older world's end must leave the newest one current. In the other branch the newest
      // dies first and the one before it takes over.
      EXPECT_EQ(&World::Current(), b.get());
      b.reset();
    } else {
      b.reset();
      EXPECT_EQ(&World::Current(), a.get());
      a.reset();
    }
    EXPECT_EQ(&World::Current(), &base);
  }
}

TEST(CurrentWorld, IsTheWorldWhoseCodeRuns) {
  World older;
  World newer;  // a second world made while the first lives (a host activity made again)
  // The probe belongs to the world that is not the newest, so its Awake, run from AddComponent,
  // already tells whether the owner or the newest world is current.
  WhereAmI& probe = older.CreateObject("probe").AddComponent<WhereAmI>();
  older.Frame(0.016f);
  older.NotifyQuit();
  EXPECT_EQ(probe.seen, (std::vector<World*>{&older, &older, &older}));  // Awake, Update, Quit
  EXPECT_EQ(&World::Current(), &newer) << "outside a world's code: the newest";
  {
    // Makes the older world current by hand for the length of the block; leaving the block brings
    // the newest one back.
    World::CurrentScope scope(older);
    EXPECT_EQ(&World::Current(), &older);
  }
  EXPECT_EQ(&World::Current(), &newer);
}

TEST(CurrentWorld, WorldsOnTwoThreadsEachSeeTheirOwnInTheirFrames) {
  // Two threads make, run and end worlds at once: the live list stays whole and a frame's
  // code sees its own world, never the other thread's.
  std::atomic<int> wrong{0};
  auto run = [&] {
    for (int i = 0; i < 200; ++i) {
      World w;
      WhereAmI& probe = w.CreateObject("probe").AddComponent<WhereAmI>();
      w.Frame(0.016f);
      // Mismatches are only counted on the threads; the one expectation is made after both have
      // been joined. The counter is atomic because both threads add to it.
      for (World* seen : probe.seen) wrong += seen != &w;
    }
  };
  std::thread a(run), b(run);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(HostMessages, AFrameDeliversABoundedNumberInOrderAndTheRestLater) {
  World world;
  std::vector<std::size_t> seen;
  // Two full frames and five over, so three frames are needed: the first two each deliver the
  // limit and the third the remaining five.
  const std::size_t total = World::kMessagesPerFrame * 2 + 5;
  for (std::size_t i = 0; i < total; ++i) world.Post([&seen, i] { seen.push_back(i); });
  world.Frame(0.016f);
  EXPECT_EQ(seen.size(), World::kMessagesPerFrame);
  world.Frame(0.016f);
  world.Frame(0.016f);
  ASSERT_EQ(seen.size(), total);
  // Each message carries its own number by value, so position i must hold i; a message lost,
  // doubled or out of order across the frame limits shows up here.
  for (std::size_t i = 0; i < total; ++i) EXPECT_EQ(seen[i], i);
}

TEST(HostMessages, MessagesNoFrameDeliveredAreLoggedWhenTheWorldEnds) {
  log::Capture capture;
  {
    World world;
    world.Frame(0.016f);
    struct Named : World::Message {
      void Run() override {}
      // The text the log line quotes for this message, which is how an undelivered one can be told
      // from others.
      std::string Describe() const override { return "Global.OnPaySuccessed(\"3\")"; }
    };
    world.Post(std::make_unique<Named>());
  }
  EXPECT_TRUE(
      capture.Contains("1 host message(s) posted after the last frame were not "
                       "delivered: Global.OnPaySuccessed(\"3\")"));
}

}  // namespace
