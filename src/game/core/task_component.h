#pragma once
// The task scheduler: timed and conditional work on the game thread.
//
// While the component is active and enabled, its pass runs once per frame in the world's
// scheduler phase (after component updates, before tweens):
//   1. FrameTickEvent is raised;
//   2. the live tasks are copied into a snapshot;
//   3. each task of the snapshot is ticked in order; a task that reports finished is removed
//      (its first occurrence) from the live tasks;
//   4. the snapshot is cleared.
// So a task added during a pass first ticks in the next pass, and a task cancelled during a
// pass is gone from the live list at once but still ticked in this pass if it comes later in
// the snapshot.
//
// Failures: an action or condition that throws stops the pass; the exception goes on to the
// world, which logs it, and the tasks after it wait for the next frame. The snapshot is cleared
// all the same, and a one-shot task whose action threw is dropped (it has run), so one failing
// task neither runs twice nor blocks the tasks behind it for good.
//
// The scheduler owns its tasks (shared, so a cancelled task stays valid until its pass ends).

#include <functional>
#include <vector>

#include "engine/scene/world.h"
#include "game/core/callback.h"
#include "game/core/component_singleton.h"
#include "game/core/task.h"

namespace game {

class TaskComponent : public ComponentSingleton<TaskComponent> {
 public:
  /// A TimeTask firing once after `delayTime` seconds. Throws on a bad time or action.
  TaskPtr RunDelayTask(float delayTime, Action action, bool ignoreTimeScale = false);
  /// A RepeatTask firing every `interval` seconds, first after one interval.
  TaskPtr RunRepeatTask(float interval, Action action, bool ignoreTimeScale = false);
  /// A ConditionTask firing at the first pass in which `condition` holds.
  TaskPtr RunConditionTask(std::function<bool()> condition, Action action);

  /// Appends `task`; no duplicate check (a task added twice ticks twice per pass).
  void AddTask(TaskPtr task);
  /// Removes the first occurrence of `task`; false for an empty handle or an unknown task.
  bool CancelTask(const TaskPtr& task);
  /// Removes every task whose action is the same callback; returns how many.
  int CancelTask(const Action& action);

  /// Subscribers run at the start of every pass. Remove takes out the last equal entry.
  void AddFrameTickEvent(Action handler) { frameTick_.push_back(std::move(handler)); }
  void RemoveFrameTickEvent(const Action& handler);

  /// One pass (normally run by the world's scheduler phase).
  void Pass();

  const std::vector<TaskPtr>& Tasks() const { return tasks_; }

 protected:
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RemoveLive(std::vector<TaskPtr>::iterator it);
  void RemoveFirst(const Task* task);

  std::vector<TaskPtr> tasks_;
  std::vector<Task*> tasksRunning_;  // the snapshot; empty between passes
  // Tasks removed during a pass: kept alive until the pass ends, as the snapshot holds raw
  // pointers to them.
  std::vector<TaskPtr> removedInPass_;
  bool inPass_ = false;
  std::vector<Action> frameTick_;
  engine::World::HookId hook_ = 0;
};

/// Adding and cancelling through the registered scheduler.
struct TaskExtension {
  /// TaskComponent::Instance()->AddTask(task); returns `task`.
  static TaskPtr Run(TaskPtr task);
  /// TaskComponent::Instance()->CancelTask(task); returns `task`.
  static TaskPtr Cancel(TaskPtr task);
};

}  // namespace game
