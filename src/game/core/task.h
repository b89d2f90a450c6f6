#pragma once
// Scheduler tasks: a callback run once, once a condition holds, after a delay, or every
// interval. Tasks are shared: the scheduler holds them while they live, and a caller that keeps
// the returned TaskPtr uses it only to cancel.
//
//   Task           runs its action at its first tick and is finished;
//   ConditionTask  runs its action at the first tick where its condition holds;
//   TimeTask       subtracts each frame's time step and fires when the remainder is <= 0
//                  (time counts in whole frame steps: the first tick subtracts its full frame);
//   RepeatTask     fires like a TimeTask, then adds its interval to the remainder, so the rhythm
//                  does not drift and a shortfall is caught up one firing per tick. It never
//                  finishes by itself.
//
// Construction checks, thrown to the caller before anything is scheduled:
//   no action                      → NullReferenceError "action cant be null"
//   no condition                   → NullReferenceError "condition cant be null"
//   time not > 0 (0, < 0, NaN)     → std::invalid_argument "time must greater equal 0f"

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/time/time.h"
#include "game/core/callback.h"

namespace game {

/// A required reference (an action, a condition) was missing.
class NullReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Task {
 public:
  explicit Task(Action action);
  virtual ~Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  /// One tick of the scheduler's pass over the frame `time` of the scheduler's world; true
  /// when the task is finished.
  virtual bool Tick(const engine::Time& time);

  /// True when this task's action is the same callback (same target, same operation).
  bool IsTask(const Action& action) const { return action_ == action; }
  const Action& GetAction() const { return action_; }

  /// True once a one-shot task has run its action (even if the action threw). The scheduler
  /// drops such a task after a failed pass instead of running it again.
  bool HasFired() const { return fired_; }

 protected:
  /// Runs the action; a one-shot task is spent from here on.
  void Fire();
  /// Runs the action without spending the task (repeat tasks).
  void FireAgain() const { action_(); }

 private:
  Action action_;
  bool fired_ = false;
};

class ConditionTask : public Task {
 public:
  ConditionTask(std::function<bool()> condition, Action action);
  bool Tick(const engine::Time& time) override;

 private:
  std::function<bool()> condition_;
};

class TimeTask : public Task {
 public:
  TimeTask(float time, Action action, bool ignoreTimeScale = false);
  bool Tick(const engine::Time& time) override;

  float LeftTriggerTime() const { return leftTriggerTime_; }
  bool IgnoreTimeScale() const { return ignoreTimeScale_; }

 protected:
  /// This frame's step in `time`: the scaled frame time, or the unscaled one.
  float GetDeltaTime(const engine::Time& time) const;
  /// Subtracts this frame's step; true when the remainder reached 0 or less.
  bool Elapse(const engine::Time& time);
  float leftTriggerTime_;

 private:
  bool ignoreTimeScale_;
};

class RepeatTask : public TimeTask {
 public:
  RepeatTask(float interval, Action action, bool ignoreTimeScale = false);
  /// Never finished: always false.
  bool Tick(const engine::Time& time) override;

  float Interval() const { return interval_; }

 private:
  float interval_;
};

using TaskPtr = std::shared_ptr<Task>;

}  // namespace game
