// The Tween handle: every call resolves the handle first and does nothing when it is stale.
#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "tween/internal/tween_state.h"

namespace engine {

using namespace tween_flag;

// Resolves the handle into `m` (the system's storage) and `e` (the tween), or returns `ret`
// from the calling method when the handle is null or stale.
#define TWEEN_ENTRY_OR(ret)                          \
  if (!system_) return ret;                          \
  TweenSystem::Impl& m = *system_->impl_;            \
  const TweenEntry e = m.Locate(slot_, generation_); \
  if (!e.hot) return ret;                            \
  static_cast<void>(m)

// A paused tween still counts as active. One that is running its completion action does not,
// although its handle keeps resolving until that action returns and the tween is dropped.
bool Tween::IsActive() const {
  TWEEN_ENTRY_OR(false);
  return !(e.hot->flags & kCompleting);
}

bool Tween::IsPlaying() const {
  TWEEN_ENTRY_OR(false);
  return !(e.hot->flags & (kCompleting | kPaused));
}

// Time inside the current loop, without the delay: Step carries only the remainder over the end of
// a loop.
float Tween::Elapsed() const {
  TWEEN_ENTRY_OR(0.0f);
  return e.hot->elapsed;
}

int Tween::CompletedLoops() const {
  TWEEN_ENTRY_OR(0);
  return e.hot->loopsDone;
}

Tween& Tween::SetEase(Ease ease) {
  TWEEN_ENTRY_OR(*this);
  e.hot->ease = ease;
  // The flag and the curve go together, because Eased dereferences the curve whenever kCurve is
  // set.
  e.hot->flags &= static_cast<std::uint16_t>(~kCurve);
  e.cold->curve.reset();
  return *this;
}

Tween& Tween::SetEase(Curve curve) {
  return SetEase(std::make_shared<const Curve>(std::move(curve)));
}

Tween& Tween::SetEase(std::shared_ptr<const Curve> curve) {
  TWEEN_ENTRY_OR(*this);
  if (!curve || curve->Empty()) return *this;  // a curve without keys would freeze the value
  e.cold->curve = std::move(curve);
  e.hot->flags |= kCurve;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  TWEEN_ENTRY_OR(*this);
  // Any negative count is stored as -1 and means endless; 0 becomes 1, so a tween plays at least
  // once.
  e.hot->loops = loops < 0 ? -1 : std::max(loops, 1);
  if (type == LoopType::kYoyo)
    e.hot->flags |= kYoyo;
  else
    e.hot->flags &= static_cast<std::uint16_t>(~kYoyo);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TWEEN_ENTRY_OR(*this);
  const float d = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
  e.hot->delay = d;
  // Once the tween is prepared its wait is over, so a new delay then takes effect only through
  // Rewind, which reloads delayLeft from it.
  if (!(e.hot->flags & kPrepared)) e.hot->delayLeft = d;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  TWEEN_ENTRY_OR(*this);
  TweenHot& h = *e.hot;
  if (relative)
    h.flags |= kRelative;
  else
    h.flags &= static_cast<std::uint16_t>(~kRelative);
  // Before Prepare the flag alone is enough. Afterwards the end must be worked out again: from 2
  // with param 5 ends at 7 when relative and at 5 when not.
  if (h.flags & kPrepared) h.end = relative ? h.from + h.param : h.param;
  return *this;
}

// Applies the start value at once, so the target jumps there even while a delay is still running.
// If the target is going away, nothing is recorded.
Tween& Tween::SetFrom(vec3 from) {
  TWEEN_ENTRY_OR(*this);
  TweenHot& h = *e.hot;
  Object* target;
  if (!m.ResolveTarget(h, target)) return *this;
  // Must be read before Apply turns the target. A second SetFrom skips it, since the rotation
  // would by then include the first start angle.
  if (h.kind == TweenKind::kRotateAround && !(h.flags & (kHasFrom | kPrepared)))
    e.cold->startRotation = static_cast<SceneObject*>(target)->GetTransform().Rotation();
  h.from = from;
  h.flags |= kHasFrom;
  if (h.flags & kPrepared) h.end = (h.flags & kRelative) ? h.from + h.param : h.param;
  m.Enter();
  m.Apply(h, *e.cold, target, from);
  m.Leave();
  return *this;
}

// Every component: a single-axis tween applies only its own axis, a float value tween reads x.
Tween& Tween::SetFrom(float from) { return SetFrom(vec3(from)); }

Tween& Tween::SetId(std::string id) {
  TWEEN_ENTRY_OR(*this);
  e.cold->id = std::move(id);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
  TWEEN_ENTRY_OR(*this);
  if (!(e.hot->flags & kCompleting)) e.cold->onComplete = std::move(action);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> action) {
  TWEEN_ENTRY_OR(*this);
  e.cold->onStep = std::move(action);
  // Step looks at the update and loop actions only when this flag is set.
  e.hot->flags |= kActions;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
  TWEEN_ENTRY_OR(*this);
  e.cold->onUpdate = std::move(action);
  e.hot->flags |= kActions;
  return *this;
}

// Without `complete` the value stays where it is and no completion action runs.
void Tween::Kill(bool complete) {
  TWEEN_ENTRY_OR();
  m.Enter();
  if (complete)
    m.Complete(*e.hot, *e.cold);
  else
    m.Drop(*e.hot);
  m.Leave();
}

void Tween::Pause() {
  TWEEN_ENTRY_OR();
  if (!(e.hot->flags & kCompleting)) e.hot->flags |= kPaused;
}

void Tween::Play() {
  TWEEN_ENTRY_OR();
  e.hot->flags &= static_cast<std::uint16_t>(~kPaused);
}

void Tween::Rewind() {
  TWEEN_ENTRY_OR();
  m.Enter();
  m.Rewind(*e.hot, *e.cold);
  m.Leave();
}

void Tween::Restart() {
  TWEEN_ENTRY_OR();
  m.Enter();
  m.Rewind(*e.hot, *e.cold);
  // Has to come before Leave: `e` points into storage whose entries may move once the pass is
  // over.
  e.hot->flags &= static_cast<std::uint16_t>(~kPaused);
  m.Leave();
}

#undef TWEEN_ENTRY_OR

}  // namespace engine
