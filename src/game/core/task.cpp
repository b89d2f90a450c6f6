/*
 * Runs a stored callback once its trigger is met and tells the caller of Tick whether the task is
 * finished. Construction checks the arguments, so a tick finds an action and a condition to call.
 * The timed kinds share one countdown, which each tick shortens by the frame's step.
 */
#include "game/core/task.h"

#include <cmath>

namespace game {
namespace {

Action Required(Action action) {
  if (!action) throw NullReferenceError("action cant be null");
  return action;
}

float PositiveTime(float time) {
  if (!(time > 0.0f)) throw std::invalid_argument("time must greater equal 0f");
  return time;
}

}  // namespace

Task::Task(Action action) : action_(Required(std::move(action))) {}

bool Task::Tick(const engine::Time& /*time*/) {
  Fire();
  return true;
}

void Task::Fire() {
  fired_ = true;
  action_();
}

ConditionTask::ConditionTask(std::function<bool()> condition, Action action)
    : Task(std::move(action)), condition_(std::move(condition)) {
  if (!condition_) throw NullReferenceError("condition cant be null");
}

bool ConditionTask::Tick(const engine::Time& /*time*/) {
  // A condition that throws leaves fired_ false, so the task is not spent and can be tried again.
  if (!condition_()) return false;
  Fire();
  return true;
}

TimeTask::TimeTask(float time, Action action, bool ignoreTimeScale)
    : Task(std::move(action)),
      leftTriggerTime_(PositiveTime(time)),
      ignoreTimeScale_(ignoreTimeScale) {}

float TimeTask::GetDeltaTime(const engine::Time& time) const {
  return ignoreTimeScale_ ? time.unscaledDeltaTime : time.deltaTime;
}

bool TimeTask::Elapse(const engine::Time& time) {
  leftTriggerTime_ -= GetDeltaTime(time);
  return leftTriggerTime_ <= 0.0f;
}

bool TimeTask::Tick(const engine::Time& time) {
  if (!Elapse(time)) return false;
  Fire();
  return true;
}

RepeatTask::RepeatTask(float interval, Action action, bool ignoreTimeScale)
    : TimeTask(interval, std::move(action), ignoreTimeScale), interval_(interval) {}

bool RepeatTask::Tick(const engine::Time& time) {
  if (Elapse(time)) {
    // The next deadline is set before the action runs, so an action that fails does not leave
    // the task firing every frame.
    leftTriggerTime_ += interval_;
    FireAgain();
  }
  return false;
}

}  // namespace game
