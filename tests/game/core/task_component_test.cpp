/*
 * Drives the task list frame by frame and checks when delayed, repeating and conditional tasks
 * run, how they are cancelled and what happens when one throws. Each test adds tasks to one
 * component, calls world.Frame with chosen steps and reads counters or a log that the actions fill
 * in. A task's time moves only with those steps, so no test waits for real time. Tasks run in the
 * order they were added, and several tests rely on that to place one action before another within
 * a pass.
 */
#include "game/core/task_component.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/scene/world.h"

using namespace game;

namespace {

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override { tasks = &world.CreateObject("Global").AddComponent<TaskComponent>(); }

  engine::World world;
  TaskComponent* tasks = nullptr;
};

TEST_F(TaskTest, ConstructionErrorsReachTheCallerAndAddNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN has its own case because every ordered comparison with it is false, so a plain test for
  // time <= 0 would let it through.
  for (float bad : {0.0f, -1.0f, nan}) {
    try {
      tasks->RunDelayTask(bad, [] {});
      FAIL() << "delay " << bad << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "time must greater equal 0f");
    }
    EXPECT_THROW(tasks->RunRepeatTask(bad, [] {}), std::invalid_argument);
  }
  try {
    // The delay is valid here, so the exception can only come from the empty action.
    tasks->RunDelayTask(1.0f, Action());
    FAIL() << "empty action accepted";
  } catch (const NullReferenceError& e) {
    EXPECT_STREQ(e.what(), "action cant be null");
  }
  EXPECT_THROW(tasks->RunConditionTask([] { return true; }, Action()), NullReferenceError);
  EXPECT_THROW(tasks->RunConditionTask(nullptr, [] {}), NullReferenceError);
  EXPECT_THROW(std::make_shared<Task>(Action()), NullReferenceError);
  EXPECT_TRUE(tasks->Tasks().empty());
}

TEST_F(TaskTest, DelayFiresOnceInThePassWhereTheStepsReachIt) {
  int fired = 0;
  tasks->RunDelayTask(1.0f, [&] { ++fired; });
  // Steps of 0.25 s are exact in binary, so three of them leave exactly 0.25 s and the fourth
  // reaches 0.
  for (int frame = 1; frame <= 3; ++frame) world.Frame(0.25f);
  EXPECT_EQ(fired, 0);
  world.Frame(0.25f);
  EXPECT_EQ(fired, 1);
  world.Frame(0.25f);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(tasks->Tasks().empty());

  // 1 s at 30 frames per second: the pass where the float remainder first drops to <= 0.
  float left = 1.0f;
  int expectedFrame = 0;
  // Repeats the same float subtraction to find the frame, because 1/30 is not exact and the
  // rounding may shift the result away from 30.
  while (left > 0.0f) {
    left -= 1.0f / 30.0f;
    ++expectedFrame;
  }
  int firedAt = 0;
  tasks->RunDelayTask(1.0f, [&] { firedAt = static_cast<int>(world.GetTime().frameCount); });
  const auto start = world.GetTime().frameCount;
  for (int i = 0; i < 40; ++i) world.Frame(1.0f / 30.0f);
  EXPECT_EQ(firedAt - start, expectedFrame);
}

TEST_F(TaskTest, RepeatKeepsItsRhythmOverUnevenFramesAndCatchesUpOnePerPass) {
  std::vector<double> fireTimes;
  tasks->RunRepeatTask(3.0f, [&] { fireTimes.push_back(world.GetTime().time); });
  // The steps are exact multiples of 0.25 s, so rounding cannot blur a due time. The first firing
  // comes at 4.5 s, in the fourth frame; the second is due at 6 s, not at 7.5 s, and comes in the
  // frame that ends at 6.25 s. A late firing therefore does not push back the ones after it.
  const float steps[] = {0.5f, 1.25f, 0.75f, 2.0f, 0.25f, 1.5f};
  double now = 0;
  int expected = 0;
  for (int i = 0; i < 60; ++i) {
    const float dt = steps[i % 6];
    now += dt;
    world.Frame(dt);
    while (3.0 * (expected + 1) <= now) ++expected;  // every step is shorter than the interval
    ASSERT_EQ(static_cast<int>(fireTimes.size()), expected) << "at t=" << now;
  }

  // Interval 0.125 s, frames of 0.5 s: one firing per pass, then the backlog drains at one per
  // pass in zero-length frames, and not one more.
  TaskComponent& t = *tasks;
  t.CancelTask(t.Tasks().front());
  int fired = 0;
  t.RunRepeatTask(0.125f, [&] { ++fired; });
  for (int i = 0; i < 4; ++i) world.Frame(0.5f);
  EXPECT_EQ(fired, 4);
  // After 2 s, 16 firings are due and 4 have run. Twelve of these empty frames drain the rest, and
  // the other eight must add nothing.
  for (int i = 0; i < 20; ++i) world.Frame(0.0f);
  EXPECT_EQ(fired, 16);  // 2.0 s / 0.125 s
}

TEST_F(TaskTest, CancellingAndAddingDuringAPass) {
  std::vector<std::string> log;
  // Declared before the task is made because the action captures it by reference and needs the
  // handle when it runs.
  TaskPtr self;
  self = tasks->RunRepeatTask(0.1f, [&] {
    log.push_back("repeat");
    tasks->CancelTask(self);
  });
  TaskPtr later;
  tasks->RunDelayTask(0.1f, [&] {
    log.push_back("canceller");
    tasks->CancelTask(later);
    tasks->RunDelayTask(0.1f, [&] { log.push_back("added"); });
  });
  // Added after the canceller, so it is cancelled before its own turn in the same pass.
  later = tasks->RunDelayTask(0.1f, [&] { log.push_back("later"); });
  world.Frame(0.25f);
  // The cancelled task still ticks in this pass; the added one waits for the next.
  EXPECT_EQ(log, (std::vector<std::string>{"repeat", "canceller", "later"}));
  log.clear();
  world.Frame(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"added"}));
  EXPECT_TRUE(tasks->Tasks().empty());
}

TEST_F(TaskTest, CancelByHandleAndByAction) {
  EXPECT_FALSE(tasks->CancelTask(TaskPtr()));
  EXPECT_FALSE(tasks->CancelTask(std::make_shared<Task>([] {})));

  int runs = 0;
  // Kept as a named Action because cancelling by action matches copies of the same one. The lambda
  // given to other has the same body but counts as a different action.
  const Action shared([&] { ++runs; });
  TaskPtr a = tasks->RunDelayTask(1.0f, shared);
  tasks->RunRepeatTask(1.0f, shared);
  TaskPtr other = tasks->RunDelayTask(1.0f, [&] { ++runs; });
  EXPECT_TRUE(a->IsTask(shared));
  EXPECT_FALSE(other->IsTask(shared));
  // Both the delayed and the repeating task hold the shared action, so one call removes two and a
  // second call finds none.
  EXPECT_EQ(tasks->CancelTask(shared), 2);
  EXPECT_EQ(tasks->CancelTask(shared), 0);
  EXPECT_TRUE(tasks->CancelTask(other));
  EXPECT_FALSE(tasks->CancelTask(other));

  // A task added twice ticks twice per pass; each cancel removes one occurrence.
  auto twice = std::make_shared<ConditionTask>([] { return false; }, [] {});
  TaskExtension::Run(twice);
  TaskExtension::Run(twice);
  EXPECT_EQ(tasks->Tasks().size(), 2u);
  TaskExtension::Cancel(twice);
  EXPECT_EQ(tasks->Tasks().size(), 1u);
  // A full second would make the cancelled tasks due, so a count of 0 shows that they are really
  // gone.
  world.Frame(1.0f);
  EXPECT_EQ(runs, 0);
}

TEST_F(TaskTest, ConditionTasks) {
  int asked = 0, fired = 0;
  tasks->RunConditionTask([] { return true; }, [&] { ++fired; });
  // The counter only rises from 0, so the condition stays false; it also records one question per
  // pass, 1 + 9 = 10. Adding 100 would make a wrong firing stand out from the first task's single
  // one.
  tasks->RunConditionTask([&] { return ++asked < 0; }, [&] { fired += 100; });
  world.Frame(0.016f);
  EXPECT_EQ(fired, 1);
  for (int i = 0; i < 9; ++i) world.Frame(0.016f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(asked, 10);
  EXPECT_EQ(tasks->Tasks().size(), 1u);
}

TEST_F(TaskTest, AFailureStopsThePassIsLoggedAndTheNextFrameGoesOn) {
  // Keeps the expected error off the test output; it is switched back on at the end because the
  // setting is not tied to this test's world.
  engine::log::SetStderr(false);
  engine::log::Capture capture;
  std::vector<std::string> log;
  tasks->RunDelayTask(0.1f, [&] { log.push_back("before"); });
  tasks->RunDelayTask(0.1f, [&] {
    log.push_back("failing");
    throw std::runtime_error("task exploded");
  });
  tasks->RunDelayTask(0.1f, [&] { log.push_back("after"); });
  world.Frame(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "failing"}));
  EXPECT_TRUE(capture.Contains("task exploded"));
  // The last task got no tick in the failed pass, but this step of 0.25 s covers its whole 0.1 s
  // delay.
  world.Frame(0.25f);
  // The failed one-shot task is not run again; the one behind it runs in the next pass.
  EXPECT_EQ(log, (std::vector<std::string>{"before", "failing", "after"}));
  EXPECT_TRUE(tasks->Tasks().empty());
  engine::log::SetStderr(true);
}

class Target : public engine::Component {
 public:
  int runs = 0;
  void Run() { ++runs; }
};

class Spawner : public engine::Component {
 public:
  int fired = 0;
  // The counter lets only the first update queue a task, so later frames of the same world add no
  // more.
  void Update() override {
    if (world_frame_++ == 0) TaskComponent::Instance()->RunDelayTask(0.5f, [this] { ++fired; });
  }
  int world_frame_ = 0;
};

TEST_F(TaskTest, PassRunsInTheSchedulerPhaseWhileEnabled) {
  // A task made during a frame's updates takes that frame's full step at its first tick.
  Spawner& spawner = world.CreateObject("spawner").AddComponent<Spawner>();
  // The update adds the 0.5 s task and the pass later in the same frame already takes 0.5 s off
  // it, so it fires at once. This holds only if the pass runs after the updates.
  world.Frame(0.5f);
  EXPECT_EQ(spawner.fired, 1);

  std::vector<int> ticks;
  tasks->AddFrameTickEvent([&] { ticks.push_back(1); });
  // Named so that the same action can be handed to RemoveFrameTickEvent later; the first handler
  // then ticks alone, which gives 1, 2, 1.
  const Action second([&] { ticks.push_back(2); });
  tasks->AddFrameTickEvent(second);
  world.Frame(0.1f);
  tasks->RemoveFrameTickEvent(second);
  world.Frame(0.1f);
  EXPECT_EQ(ticks, (std::vector<int>{1, 2, 1}));

  int fired = 0;
  tasks->RunRepeatTask(0.1f, [&] { ++fired; });
  // While the component is disabled no pass runs, so even a step five times the interval fires
  // nothing.
  tasks->SetEnabled(false);
  world.Frame(0.5f);
  EXPECT_EQ(fired, 0);
  tasks->SetEnabled(true);
  world.Frame(0.1f);
  EXPECT_EQ(fired, 1);

  // An action bound to a destroyed component does nothing.
  Target& target = world.CreateObject("target").AddComponent<Target>();
  // Binds the action to the component itself, not to a lambda. The task must still run out and
  // leave the list after the target is destroyed.
  tasks->RunDelayTask(0.1f, Action(&target, &Target::Run));
  world.Destroy(target.Owner());
  world.Frame(0.2f);
  EXPECT_EQ(tasks->Tasks().size(), 1u);  // only the repeat task is left
}

}  // namespace

namespace {

TEST(TaskWorldsTest, TimedTasksCountTheirOwnWorldsSteps) {
  engine::World older;
  auto& tasks = older.CreateObject("Global").AddComponent<TaskComponent>();
  int fired = 0;
  tasks.RunDelayTask(1.0f, [&] { ++fired; });
  engine::World newer;  // now the current world; its frames are not the older world's
  // These 5 s must count nothing towards the 1 s delay, which ends only after the older world's
  // own two steps of 0.5 s.
  newer.Frame(5.0f);
  older.Frame(0.5f);
  EXPECT_EQ(fired, 0);
  older.Frame(0.5f);
  EXPECT_EQ(fired, 1);
}

}  // namespace
