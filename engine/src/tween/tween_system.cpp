// The tween system: storage, builders and the per-target operations.
#include <cassert>
#include <cmath>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "tween/internal/tween_state.h"

namespace engine {

using namespace tween_flag;

// ---- storage --------------------------------------------------------------------------------

std::uint32_t TweenSystem::Impl::AllocateSlot() {
  // A reused slot keeps the generation that Drop raised, so handles to its former tween do not
  // match the new one.
  if (!freeSlots.empty()) {
    const std::uint32_t s = freeSlots.back();
    freeSlots.pop_back();
    return s;
  }
  slots.emplace_back();
  return static_cast<std::uint32_t>(slots.size() - 1);
}

// `index` counts into `pending` or into the hot and cold arrays, depending on the slot's flag. Use
// the pointers straight away and do not keep them: Flush moves entries between and within these
// arrays.
TweenEntry TweenSystem::Impl::Locate(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= slots.size() || slots[slot].generation != generation) return {nullptr, nullptr};
  const Slot& s = slots[slot];
  if (s.pending) return {&pending[s.index].first, &pending[s.index].second};
  return {&hot[s.index], &cold[s.index]};
}

// During a pass the new tween waits in `pending`, because growing the hot and cold arrays could
// move entries that a caller up the stack still refers to. Its handle works at once either way,
// since the slot records where the entry lies.
TweenEntry TweenSystem::Impl::Add(TweenHot h, TweenCold c) {
  h.slot = AllocateSlot();
  Slot& s = slots[h.slot];
  if (busy > 0) {
    s.pending = true;
    s.index = static_cast<std::uint32_t>(pending.size());
    pending.emplace_back(std::move(h), std::move(c));
    return {&pending.back().first, &pending.back().second};
  }
  s.pending = false;
  s.index = static_cast<std::uint32_t>(hot.size());
  hot.push_back(std::move(h));
  cold.push_back(std::move(c));
  return {&hot.back(), &cold.back()};
}

// Closes the gaps left by dropped tweens, then appends those that waited. Hot and cold entries
// move in step, as both are found by the same index, and the survivors keep their order.
void TweenSystem::Impl::Flush() {
  assert(busy == 0 && "the arrays change only outside a pass");
  if (deadCount > 0) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < hot.size(); ++i) {
      if (hot[i].flags & kDead) {
        // The slot becomes free only now, not in Drop, so it cannot be given to a new tween while
        // the dead entry still names it.
        freeSlots.push_back(hot[i].slot);
        continue;
      }
      if (out != i) {
        hot[out] = std::move(hot[i]);
        cold[out] = std::move(cold[i]);
      }
      // The slot must follow the entry: with entry 1 of 0, 1, 2 dead, entry 2 moves to 1 and its
      // handles find it there.
      slots[hot[out].slot].index = static_cast<std::uint32_t>(out);
      ++out;
    }
    hot.resize(out);
    cold.resize(out);
    deadCount = 0;
  }
  for (auto& [h, c] : pending) {
    // A tween can be started and stopped within the same pass; it then never reaches the main
    // arrays.
    if (h.flags & kDead) {
      freeSlots.push_back(h.slot);
      continue;
    }
    Slot& s = slots[h.slot];
    s.pending = false;
    s.index = static_cast<std::uint32_t>(hot.size());
    hot.push_back(std::move(h));
    cold.push_back(std::move(c));
  }
  pending.clear();
}

// ---- the system -----------------------------------------------------------------------------

TweenSystem::TweenSystem(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
  // The hook captures `this`, so the system must stay at its address, and the destructor has to
  // remove the hook before the object is gone.
  hook_ = world_.AddHook(FramePhase::kTweens, [this] { Update(world_.GetTime().deltaTime); });
}

TweenSystem::~TweenSystem() { world_.RemoveHook(hook_); }

// Every builder ends up here. The target is kept as a handle and looked up again on each use, so a
// tween may outlive it. No start value is read yet; Prepare does that.
Tween TweenSystem::Start(int kind, Object* target, vec3 param, float duration, std::uint8_t axes) {
  TweenHot h;
  h.kind = static_cast<TweenKind>(kind);
  h.param = param;
  // A computed duration can come out negative or NaN; such a tween completes at once.
  h.duration = duration > 0.0f && std::isfinite(duration) ? duration : 0.0f;
  h.invDuration = h.duration > 0.0f ? 1.0f / h.duration : 0.0f;
  h.axes = axes;
  if (target) {
    assert(&target->GetWorld() == &world_ && "a tween's target belongs to the tween's world");
    h.target = target->GetHandle();
    h.flags |= kHasTarget;
    // Recorded once so that ResolveTarget can pick the right static_cast without a dynamic_cast on
    // each step.
    if (dynamic_cast<Component*>(target))
      h.flags |= kComponent;
    else
      assert(dynamic_cast<SceneObject*>(target) && "a tween targets a component or an object");
  }
  TweenEntry e = impl_->Add(h, TweenCold{});
  // The generation is read from the slot after Add, so the handle matches this tween until Drop
  // raises it.
  return Tween(this, e.hot->slot, impl_->slots[e.hot->slot].generation);
}

namespace {
int K(TweenKind k) { return static_cast<int>(k); }
}  // namespace

Tween TweenSystem::Move(SceneObject& t, vec3 to, float d) {
  return Start(K(TweenKind::kMove), &t, to, d, kAllAxes);
}
// The zeros for y and z are placeholders: the axis mask keeps Apply from writing them.
Tween TweenSystem::MoveX(SceneObject& t, float to, float d) {
  return Start(K(TweenKind::kMove), &t, vec3(to, 0, 0), d, kAxisX);
}
Tween TweenSystem::MoveY(SceneObject& t, float to, float d) {
  return Start(K(TweenKind::kMove), &t, vec3(0, to, 0), d, kAxisY);
}
Tween TweenSystem::MoveZ(SceneObject& t, float to, float d) {
  return Start(K(TweenKind::kMove), &t, vec3(0, 0, to), d, kAxisZ);
}
Tween TweenSystem::MoveBy(SceneObject& t, vec3 delta, float d) {
  // Being relative, the end is worked out in Prepare, from where the object stands after any
  // delay, not from where it is now.
  return Move(t, delta, d).SetRelative();
}
Tween TweenSystem::LocalMove(SceneObject& t, vec3 to, float d) {
  return Start(K(TweenKind::kLocalMove), &t, to, d, kAllAxes);
}
Tween TweenSystem::LocalMoveX(SceneObject& t, float to, float d) {
  return Start(K(TweenKind::kLocalMove), &t, vec3(to, 0, 0), d, kAxisX);
}
Tween TweenSystem::LocalMoveY(SceneObject& t, float to, float d) {
  return Start(K(TweenKind::kLocalMove), &t, vec3(0, to, 0), d, kAxisY);
}
Tween TweenSystem::LocalMoveZ(SceneObject& t, float to, float d) {
  return Start(K(TweenKind::kLocalMove), &t, vec3(0, 0, to), d, kAxisZ);
}
// The three angles are blended separately and not along the shortest way: from 350 to 10 the
// object turns back through 180.
Tween TweenSystem::Rotate(SceneObject& t, vec3 euler, float d) {
  return Start(K(TweenKind::kRotate), &t, euler, d, kAllAxes);
}
Tween TweenSystem::LocalRotate(SceneObject& t, vec3 euler, float d) {
  return Start(K(TweenKind::kLocalRotate), &t, euler, d, kAllAxes);
}
// The angle travels in x of the value and the axis sits in the cold part. The angle starts at 0
// unless SetFrom gives another, so `degrees` is an amount to turn, not a final heading.
Tween TweenSystem::RotateAround(SceneObject& t, vec3 axis, float degrees, float d) {
  Tween tw = Start(K(TweenKind::kRotateAround), &t, vec3(degrees, 0, 0), d, kAllAxes);
  const float len = glm::length(axis);
  // Locate cannot fail here, as nothing has run since Start. The axis is brought to unit length,
  // (0, 3, 0) becoming (0, 1, 0); one of zero or non-finite length falls back to the y axis.
  impl_->Locate(tw.slot_, tw.generation_).cold->axis =
      len > 0.0f && std::isfinite(len) ? axis / len : vec3(0, 1, 0);
  return tw;
}
Tween TweenSystem::Scale(SceneObject& t, vec3 to, float d) {
  return Start(K(TweenKind::kScale), &t, to, d, kAllAxes);
}
Tween TweenSystem::Scale(SceneObject& t, float uniform, float d) {
  return Scale(t, vec3(uniform), d);
}

// A null target is allowed: the tween is then tied to no object's life and runs until it finishes
// or is stopped by handle or id.
Tween TweenSystem::Value(Object* target, std::function<float()> get, std::function<void(float)> set,
                         float to, float d) {
  Tween tw = Start(K(TweenKind::kValue), target, vec3(to, 0, 0), d, kAllAxes);
  TweenCold& c = *impl_->Locate(tw.slot_, tw.generation_).cold;
  // Wrapped only when there is something to call. A lambda around an empty function would itself
  // count as set, pass the checks in Prepare and Apply, and throw on every call.
  if (get) c.get = [g = std::move(get)] { return vec3(g(), 0.0f, 0.0f); };
  if (set) c.set = [s = std::move(set)](vec3 v) { s(v.x); };
  return tw;
}

Tween TweenSystem::Value(Object* target, std::function<vec3()> get, std::function<void(vec3)> set,
                         vec3 to, float d) {
  Tween tw = Start(K(TweenKind::kValue), target, to, d, kAllAxes);
  TweenCold& c = *impl_->Locate(tw.slot_, tw.generation_).cold;
  c.get = std::move(get);
  c.set = std::move(set);
  return tw;
}

// ---- per-target operations ------------------------------------------------------------------

namespace {
// Matches this exact object: tweens started on an object's component do not count as the object's
// own.
bool Targets(const TweenHot& h, Handle target) {
  return (h.flags & kHasTarget) && h.target == target;
}
}  // namespace

int TweenSystem::StopAll(const Object& target, bool complete) {
  Impl& m = *impl_;
  // Taken up front, because a completion action may destroy the target during the pass.
  const Handle handle = target.GetHandle();
  int count = 0;
  m.Enter();
  m.ForEachLive([&](TweenHot& h, TweenCold& c) {
    // A tween already running its completion action is left to finish and is not counted, so
    // calling this from such an action does not touch the caller's own tween.
    if (!Targets(h, handle) || (h.flags & kCompleting)) return;
    ++count;
    if (complete)
      m.Complete(h, c);
    else
      m.Drop(h);
  });
  m.Leave();
  return count;
}

// Counts the tweens matched, including those that were paused before.
int TweenSystem::PauseAll(const Object& target) {
  const Handle handle = target.GetHandle();
  int count = 0;
  impl_->Enter();
  impl_->ForEachLive([&](TweenHot& h, TweenCold&) {
    if (!Targets(h, handle) || (h.flags & kCompleting)) return;
    h.flags |= kPaused;
    ++count;
  });
  impl_->Leave();
  return count;
}

// Also wakes tweens that RewindAll left paused at their start.
int TweenSystem::ResumeAll(const Object& target) {
  const Handle handle = target.GetHandle();
  int count = 0;
  impl_->Enter();
  impl_->ForEachLive([&](TweenHot& h, TweenCold&) {
    if (!Targets(h, handle) || (h.flags & kCompleting)) return;
    h.flags &= static_cast<std::uint16_t>(~kPaused);
    ++count;
  });
  impl_->Leave();
  return count;
}

// Each tween goes back to its start value and stays paused there, so playing them again takes a
// ResumeAll.
int TweenSystem::RewindAll(const Object& target) {
  Impl& m = *impl_;
  const Handle handle = target.GetHandle();
  int count = 0;
  m.Enter();
  m.ForEachLive([&](TweenHot& h, TweenCold& c) {
    if (!Targets(h, handle)) return;
    m.Rewind(h, c);
    ++count;
  });
  m.Leave();
  return count;
}

int TweenSystem::StopById(const Object& target, std::string_view id, bool complete) {
  Impl& m = *impl_;
  const Handle handle = target.GetHandle();
  int count = 0;
  m.Enter();
  m.ForEachLive([&](TweenHot& h, TweenCold& c) {
    if (!Targets(h, handle) || (h.flags & kCompleting) || c.id != id) return;
    ++count;
    if (complete)
      m.Complete(h, c);
    else
      m.Drop(h);
  });
  m.Leave();
  return count;
}

// Looks at no target, so it also reaches value tweens that have none.
int TweenSystem::StopById(std::string_view id, bool complete) {
  Impl& m = *impl_;
  int count = 0;
  m.Enter();
  m.ForEachLive([&](TweenHot& h, TweenCold& c) {
    if ((h.flags & kCompleting) || c.id != id) return;
    ++count;
    if (complete)
      m.Complete(h, c);
    else
      m.Drop(h);
  });
  m.Leave();
  return count;
}

// Both arrays are searched because a tween started during a pass sits in `pending` until Flush.
// Dropped entries stay in place until then too, hence the flag test. Paused and delayed tweens
// count.
int TweenSystem::CountFor(const Object& target) const {
  const Handle handle = target.GetHandle();
  int count = 0;
  for (const TweenHot& h : impl_->hot)
    if (Targets(h, handle) && !(h.flags & (kDead | kCompleting))) ++count;
  for (const auto& [h, c] : impl_->pending)
    if (Targets(h, handle) && !(h.flags & (kDead | kCompleting))) ++count;
  return count;
}

// Counts by flags and not by array size, which would include dropped entries that Flush has yet to
// remove.
std::size_t TweenSystem::ActiveCount() const {
  std::size_t count = 0;
  for (const TweenHot& h : impl_->hot)
    if (!(h.flags & (kDead | kCompleting))) ++count;
  for (const auto& [h, c] : impl_->pending)
    if (!(h.flags & (kDead | kCompleting))) ++count;
  return count;
}

}  // namespace engine
