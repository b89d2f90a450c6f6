// How one tween advances, completes and rewinds.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/platform/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "tween/internal/ease_inline.h"
#include "tween/internal/tween_state.h"

namespace engine {
namespace {

using namespace tween_flag;

// Marked for destruction, itself or an ancestor (children are marked only when removed).
bool Going(const SceneObject& o) {
  for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
    if (t->Owner().IsDestroyPending()) return true;
  return false;
}

// Transform tweens always have a live SceneObject target.
Transform& TransformOf(Object* target) { return static_cast<SceneObject*>(target)->GetTransform(); }

// Axes outside the mask keep their current value, so a MoveX and a MoveY can run on one object
// together, each passing on what the other wrote.
vec3 Masked(vec3 current, vec3 v, std::uint8_t axes) {
  if (axes & kAxisX) current.x = v.x;
  if (axes & kAxisY) current.y = v.y;
  if (axes & kAxisZ) current.z = v.z;
  return current;
}

// Actions are the game's code: a failure is logged and the update goes on with the next tween.
template <class F>
void Guarded(const TweenCold& c, const char* what, F&& f) {
  // Callers pair Enter with a plain Leave call, so an exception that got out of here would skip it
  // and, under Update, leave `updating` set.
  try {
    f();
  } catch (const std::exception& e) {
    log::Error("tween {} '{}' failed: {}", what, c.id, e.what());
  } catch (...) {
    log::Error("tween {} '{}' failed: unknown error", what, c.id);
  }
}

}  // namespace

// Returns false when the target is gone or about to go, and the caller then gives up on the tween.
// A tween without a target returns true with a null `target`.
bool TweenSystem::Impl::ResolveTarget(const TweenHot& h, Object*& target) const {
  target = nullptr;
  if (!(h.flags & kHasTarget)) return true;
  Object* o = world.Objects().Resolve(h.target);
  if (!o) return false;
  if (h.flags & kComponent) {
    auto* c = static_cast<Component*>(o);
    if (c->IsDestroyPending() || Going(c->Owner())) return false;
  } else if (Going(*static_cast<SceneObject*>(o))) {
    return false;
  }
  target = o;
  return true;
}

// Only marks the entry; Flush removes it later, so references held further up the call stack stay
// usable. Raising the generation makes every handle to the tween stale at once. The early return
// keeps a second call from raising it again or counting the entry twice.
void TweenSystem::Impl::Drop(TweenHot& h) {
  if (h.flags & kDead) return;
  h.flags |= kDead;
  std::uint32_t& gen = slots[h.slot].generation;
  if (++gen == 0) gen = 1;  // 0 is the null handle's generation
  ++deadCount;
}

float TweenSystem::Impl::Eased(const TweenHot& h, const TweenCold& c, float t) const {
  if (h.flags & kCurve) {
    const Curve& curve = *c.curve;
    // Stretches 0..1 over the curve's own key range: with keys from 2 to 6, t = 0.25 is read at 3.
    return curve.Evaluate(curve.StartTime() + t * (curve.EndTime() - curve.StartTime()));
  }
  return EaseInline(h.ease, t);
}

// Runs once the delay has passed, not when the tween is created, so the start value is the one the
// target has at that moment. A start given through SetFrom is kept, along with the rotation saved
// there.
void TweenSystem::Impl::Prepare(TweenHot& h, TweenCold& c, Object* target) {
  if (h.kind == TweenKind::kRotateAround && !(h.flags & kHasFrom))
    c.startRotation = TransformOf(target).Rotation();
  if (!(h.flags & kHasFrom)) {
    switch (h.kind) {
      case TweenKind::kMove:
        h.from = TransformOf(target).Position();
        break;
      case TweenKind::kLocalMove:
        h.from = TransformOf(target).LocalPosition();
        break;
      case TweenKind::kRotate:
        h.from = TransformOf(target).EulerAngles();
        break;
      case TweenKind::kLocalRotate:
        h.from = TransformOf(target).LocalEulerAngles();
        break;
      case TweenKind::kRotateAround:
        h.from = vec3(0.0f);
        break;
      case TweenKind::kScale:
        h.from = TransformOf(target).LocalScale();
        break;
      case TweenKind::kValue:
        if (c.get) Guarded(c, "getter", [&] { h.from = c.get(); });
        break;
    }
  }
  h.end = (h.flags & kRelative) ? h.from + h.param : h.param;
  h.flags |= kPrepared;
}

void TweenSystem::Impl::Apply(const TweenHot& h, TweenCold& c, Object* target, vec3 v) {
  switch (h.kind) {
    case TweenKind::kMove: {
      Transform& t = TransformOf(target);
      t.SetPosition(h.axes == kAllAxes ? v : Masked(t.Position(), v, h.axes));
      break;
    }
    case TweenKind::kLocalMove: {
      Transform& t = TransformOf(target);
      t.SetLocalPosition(h.axes == kAllAxes ? v : Masked(t.LocalPosition(), v, h.axes));
      break;
    }
    case TweenKind::kRotate:
      TransformOf(target).SetRotation(QuatFromEuler(v));
      break;
    case TweenKind::kLocalRotate:
      TransformOf(target).SetLocalRotation(QuatFromEuler(v));
      break;
    case TweenKind::kRotateAround:
      // Turns the saved start rotation by the whole angle instead of adding to the current one, so
      // errors do not build up and turns beyond 360 degrees work.
      TransformOf(target).SetRotation(AngleAxis(v.x, c.axis) * c.startRotation);
      break;
    case TweenKind::kScale: {
      Transform& t = TransformOf(target);
      t.SetLocalScale(h.axes == kAllAxes ? v : Masked(t.LocalScale(), v, h.axes));
      break;
    }
    case TweenKind::kValue:
      if (c.set) Guarded(c, "setter", [&] { c.set(v); });
      break;
  }
}

void TweenSystem::Impl::ApplyProgress(TweenHot& h, TweenCold& c, Object* target, float progress,
                                      bool backwards) {
  // A backward loop reads the same easing mirrored in time: at progress 0.25 it shows the value
  // for 0.75.
  const float e = Eased(h, c, backwards ? 1.0f - progress : progress);
  // The eased factor is not clamped, so an ease may overshoot. From 2 to 10 with a factor of 0.25
  // gives 4.
  Apply(h, c, target, h.from + (h.end - h.from) * e);
}

void TweenSystem::Impl::Step(TweenHot& h, TweenCold& c, float dt) {
  Object* target;
  if (!ResolveTarget(h, target)) return Drop(h);
  if (h.delayLeft > 0.0f) {
    h.delayLeft -= dt;
    if (h.delayLeft > 0.0f) return;
    // The part of the frame left after the delay goes into the tween: 0.1 left and a step of 0.25
    // leave 0.15 to play.
    dt = -h.delayLeft;
    h.delayLeft = 0.0f;
  }
  if (!(h.flags & kPrepared)) Prepare(h, c, target);

  h.elapsed += dt;
  int loopsEnded = 0;
  bool finished = false;
  if (h.elapsed >= h.duration) {
    // Whole loops passed in this step (counted, not iterated: a long frame may span many); the
    // remainder carries into the next loop. A zero-length loop ends one per step.
    const double whole =
        h.duration > 0.0f ? std::floor(static_cast<double>(h.elapsed) / h.duration) : 1.0;
    // With a duration of 1 and 5 loops, an elapsed time of 2.5 in the first loop ends 2 loops and
    // carries 0.5 on; with only 2 loops the tween would be finished. Endless tweens skip this
    // test.
    if (h.loops >= 0 && whole >= static_cast<double>(h.loops - h.loopsDone)) {
      finished = true;
      loopsEnded = h.loops - h.loopsDone;
    } else {
      // The cap keeps the conversion to int in range and bounds the loop actions run below; the
      // clamp further down absorbs the time this leaves over.
      loopsEnded = static_cast<int>(std::min(whole, 1.0e6));
      h.loopsDone += loopsEnded;
      const double rest =
          static_cast<double>(h.elapsed) - loopsEnded * static_cast<double>(h.duration);
      h.elapsed = std::clamp(static_cast<float>(rest), 0.0f, h.duration);
    }
  }
  if (finished) {
    h.elapsed = h.duration;
    // The last loop of a yoyo runs backwards when the count is even: 2 loops finish at the start
    // value, 3 at the end value.
    ApplyProgress(h, c, target, 1.0f, (h.flags & kYoyo) && (h.loops - 1) % 2 == 1);
  } else {
    const float progress = h.duration > 0.0f ? h.elapsed * h.invDuration : 0.0f;
    ApplyProgress(h, c, target, progress, (h.flags & kYoyo) && h.loopsDone % 2 == 1);
  }

  if (h.flags & kActions) {
    // The actions may stop, pause or rewind this tween; then it goes no further in this step.
    if (c.onUpdate) Guarded(c, "update action", c.onUpdate);
    for (int i = 0; i < loopsEnded && c.onStep && !(h.flags & (kDead | kPaused)); ++i)
      Guarded(c, "loop action", c.onStep);
    if (h.flags & (kDead | kPaused)) return;
    if (finished && h.elapsed < h.duration) return;  // rewound or restarted
  }
  if (finished) {
    // With the count full and elapsed at the duration, Complete sees that the final value has been
    // applied and does not apply it again.
    h.loopsDone = h.loops;
    Complete(h, c);
  }
}

void TweenSystem::Update(float seconds) {
  Impl& m = *impl_;
  assert(!m.updating && "TweenSystem::Update is not re-entrant");
  if (!(seconds >= 0.0f)) seconds = 0.0f;  // negative or NaN frame time
  m.updating = true;
  m.Enter();
  const std::size_t n = m.hot.size();  // tweens started from actions wait for the next update
  for (std::size_t i = 0; i < n; ++i) {
    // The reference stays good through Step because tweens added meanwhile go to `pending`, not
    // into these arrays.
    TweenHot& h = m.hot[i];
    if (h.flags & (kDead | kPaused)) continue;
    m.Step(h, m.cold[i], seconds);
  }
  m.updating = false;
  m.Leave();
}

// Reached from Step at the natural end and from the stop calls at any time. An early call skips
// the remaining delay and loops, and runs no loop actions for them.
void TweenSystem::Impl::Complete(TweenHot& h, TweenCold& c) {
  if (h.flags & (kDead | kCompleting)) return;
  Object* target;
  if (!ResolveTarget(h, target)) return Drop(h);
  if (!(h.flags & kPrepared)) Prepare(h, c, target);
  if (h.elapsed < h.duration || h.loopsDone < h.loops) {  // completed early, by a call
    // An endless yoyo has no last loop to take a direction from, so it ends at the end value.
    const bool backwards = (h.flags & kYoyo) && h.loops > 0 && (h.loops - 1) % 2 == 1;
    ApplyProgress(h, c, target, 1.0f, backwards);
    if (!ResolveTarget(h, target)) return Drop(h);  // a setter destroyed the target
  }
  // Set before the action runs, so an action that completes this same tween again returns at the
  // top instead of recursing.
  h.flags |= kCompleting;
  std::function<void()> action = std::move(c.onComplete);  // runs once, whatever it does
  c.onComplete = nullptr;
  if (action) Guarded(c, "completion", action);
  Drop(h);
}

// Leaves the tween paused at its start with the full delay ahead; Restart clears the pause.
// kPrepared stays set, so the start value is not read from the target again.
void TweenSystem::Impl::Rewind(TweenHot& h, TweenCold& c) {
  if (h.flags & kDead) return;
  Object* target;
  if (!ResolveTarget(h, target)) return Drop(h);
  // With neither flag set the tween has not touched the target and `from` holds no start value
  // yet.
  if (h.flags & (kPrepared | kHasFrom)) Apply(h, c, target, h.from);
  h.elapsed = 0.0f;
  h.loopsDone = 0;
  h.delayLeft = h.delay;
  h.flags |= kPaused;
}

}  // namespace engine
