/*
 * Keeps a list of live tasks and ticks them from a world hook that exists between OnEnable and
 * OnDisable. Pass works on raw pointers copied from that list, so the callbacks it runs may add or
 * cancel tasks. Removals during a pass park the handle in removedInPass_, which keeps those
 * pointers valid until the pass ends. TaskExtension forwards to the registered instance and needs
 * one to exist.
 */
#include "game/core/task_component.h"

#include <algorithm>
#include <cassert>

namespace game {

TaskPtr TaskComponent::RunDelayTask(float delayTime, Action action, bool ignoreTimeScale) {
  auto task = std::make_shared<TimeTask>(delayTime, std::move(action), ignoreTimeScale);
  AddTask(task);
  return task;
}

TaskPtr TaskComponent::RunRepeatTask(float interval, Action action, bool ignoreTimeScale) {
  auto task = std::make_shared<RepeatTask>(interval, std::move(action), ignoreTimeScale);
  AddTask(task);
  return task;
}

TaskPtr TaskComponent::RunConditionTask(std::function<bool()> condition, Action action) {
  auto task = std::make_shared<ConditionTask>(std::move(condition), std::move(action));
  AddTask(task);
  return task;
}

void TaskComponent::AddTask(TaskPtr task) {
  assert(task && "adding an empty task");
  tasks_.push_back(std::move(task));
}

// Moving the handle out before the erase keeps the task alive while the snapshot may still point
// to it; outside a pass the erase just drops the scheduler's share.
void TaskComponent::RemoveLive(std::vector<TaskPtr>::iterator it) {
  if (inPass_) removedInPass_.push_back(std::move(*it));
  tasks_.erase(it);
}

bool TaskComponent::CancelTask(const TaskPtr& task) {
  if (!task) return false;
  auto it = std::find(tasks_.begin(), tasks_.end(), task);
  if (it == tasks_.end()) return false;
  RemoveLive(it);
  return true;
}

int TaskComponent::CancelTask(const Action& action) {
  int removed = 0;
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if ((*it)->IsTask(action)) {
      if (inPass_) removedInPass_.push_back(std::move(*it));
      // The erase returns the next position, so neighbouring matches are not skipped.
      it = tasks_.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

void TaskComponent::RemoveFrameTickEvent(const Action& handler) {
  for (std::size_t i = frameTick_.size(); i-- > 0;) {
    if (frameTick_[i] == handler) {
      frameTick_.erase(frameTick_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void TaskComponent::Pass() {
  assert(!inPass_ && "a scheduler pass does not run inside another");
  if (!frameTick_.empty()) {
    // Iterating over a copy lets a subscriber add or remove subscribers. The task snapshot is not
    // yet taken, so a task added here already ticks in this same pass.
    const std::vector<Action> subscribers = frameTick_;
    for (const Action& s : subscribers) s();
  }

  inPass_ = true;
  // Runs also when a task throws: the snapshot is emptied and removed tasks are released.
  struct EndPass {
    TaskComponent& self;
    ~EndPass() {
      self.tasksRunning_.clear();
      self.removedInPass_.clear();
      self.inPass_ = false;
    }
  } endPass{*this};

  const engine::Time& time = GetWorld().GetTime();
  for (const TaskPtr& t : tasks_) tasksRunning_.push_back(t.get());
  for (std::size_t i = 0; i < tasksRunning_.size(); ++i) {
    Task* task = tasksRunning_[i];
    bool finished = false;
    try {
      finished = task->Tick(time);
    } catch (...) {
      // HasFired is true for a one-shot task whose action threw; it stays false for a repeat task
      // or a condition that threw, so those remain live.
      finished = task->HasFired();
      if (finished) RemoveFirst(task);
      throw;
    }
    if (finished) RemoveFirst(task);
  }
}

void TaskComponent::RemoveFirst(const Task* task) {
  // Finds nothing when the task's only entry was cancelled earlier in the pass, and the removal is
  // then a no-op.
  auto it =
      std::find_if(tasks_.begin(), tasks_.end(), [&](const TaskPtr& p) { return p.get() == task; });
  if (it != tasks_.end()) RemoveLive(it);
}

void TaskComponent::OnAwake() {
  tasks_.reserve(5);
  tasksRunning_.reserve(5);
}

void TaskComponent::OnEnable() {
  hook_ = GetWorld().AddHook(engine::FramePhase::kScheduler, [this] { Pass(); });
}

void TaskComponent::OnDisable() {
  GetWorld().RemoveHook(hook_);
  hook_ = 0;
}

TaskPtr TaskExtension::Run(TaskPtr task) {
  TaskComponent* scheduler = TaskComponent::Instance();
  assert(scheduler && "no TaskComponent has been created");
  scheduler->AddTask(task);
  return task;
}

TaskPtr TaskExtension::Cancel(TaskPtr task) {
  TaskComponent* scheduler = TaskComponent::Instance();
  assert(scheduler && "no TaskComponent has been created");
  scheduler->CancelTask(task);
  return task;
}

}  // namespace game
