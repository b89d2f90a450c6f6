/*
 * Implements callbacks that run once, on a condition, after a delay or repeatedly. Tick returns
 * true when the scheduler should drop the task, and Fire marks the task spent before calling the
 * action, so a throwing action still counts as run. Timed tasks take their step from a
 * thread-local clock set by ScopedTaskTime, or from the current world when none is set.
 */
#include "game/core/task.h"

#include <cmath>

#include "engine/scene/world.h"

namespace game {
namespace {

thread_local const engine::Time* gPassTime = nullptr;

Action Required(Action action) {
  if (!action) throw NullReferenceError("action cant be null");
  return action;
}

float PositiveTime(float time) {
  // The negated test also catches NaN, which would pass a plain time <= 0 check.
  if (!(time > 0.0f)) throw std::invalid_argument("time must greater equal 0f");
  return time;
}

}  // namespace

Task::Task(Action action) : action_(Required(std::move(action))) {}

bool Task::Tick() {
  Fire();
  return true;
}

void Task::Fire() {
  fired_ = true;
  action_();
}

ConditionTask::ConditionTask(std::function<bool()> condition, Action action)
    : Task(std::move(action)), condition_(std::move(condition)) {
  // Tests the member, as the parameter has already been moved from.
  if (!condition_) throw NullReferenceError("condition cant be null");
}

bool ConditionTask::Tick() {
  if (!condition_()) return false;
  Fire();
  return true;
}

TimeTask::TimeTask(float time, Action action, bool ignoreTimeScale)
    : Task(std::move(action)),
      leftTriggerTime_(PositiveTime(time)),
      ignoreTimeScale_(ignoreTimeScale) {}

detail::ScopedTaskTime::ScopedTaskTime(const engine::Time& time) : previous_(gPassTime) {
  gPassTime = &time;
}

// Restores the previous clock instead of null, so scopes can nest.
detail::ScopedTaskTime::~ScopedTaskTime() { gPassTime = previous_; }

float TimeTask::GetDeltaTime() const {
  const engine::Time& t = gPassTime ? *gPassTime : engine::World::Current().GetTime();
  return ignoreTimeScale_ ? t.unscaledDeltaTime : t.deltaTime;
}

bool TimeTask::Elapse() {
  leftTriggerTime_ -= GetDeltaTime();
  return leftTriggerTime_ <= 0.0f;
}

bool TimeTask::Tick() {
  if (!Elapse()) return false;
  Fire();
  return true;
}

RepeatTask::RepeatTask(float interval, Action action, bool ignoreTimeScale)
    : TimeTask(interval, std::move(action), ignoreTimeScale), interval_(interval) {}

bool RepeatTask::Tick() {
  // With interval 1.0 and steps of 0.4, the remainder runs 0.6, 0.2, -0.2; the third tick fires
  // and leaves 0.8.
  if (Elapse()) {
    // The next deadline is set before the action runs, so an action that fails does not leave
    // the task firing every frame.
    leftTriggerTime_ += interval_;
    FireAgain();
  }
  return false;
}

}  // namespace game
