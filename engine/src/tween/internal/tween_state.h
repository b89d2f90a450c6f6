#pragma once
// Internal storage of the tween system. Not part of the public interface.
//
// Layout: running tweens live in two parallel arrays in start order, `hot` (what a step of a
// transform tween reads) and `cold` (ids, actions, value accessors, curves). Neither array grows
// or shrinks while the system is busy (inside Update or a StopAll/RewindAll … pass): tweens
// started then wait in `pending` (a deque, so its elements never move) and join the arrays in
// Flush, and killed tweens only get the kDead flag until Flush removes them. Actions stored in
// `cold` therefore never move while they run.
//
// Handles: a slot table maps (slot, generation) to the tween's place. Killing a tween bumps the
// slot's generation at once, so its handles go stale immediately; the slot is reused only after
// Flush has removed the tween.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace engine {

enum class TweenKind : std::uint8_t {
  kMove,
  kLocalMove,
  kRotate,
  kLocalRotate,
  kRotateAround,
  kScale,
  kValue,
};

namespace tween_flag {
constexpr std::uint16_t kDead = 1 << 0;
constexpr std::uint16_t kPaused = 1 << 1;
constexpr std::uint16_t kPrepared = 1 << 2;  // start values captured
constexpr std::uint16_t kHasFrom = 1 << 3;   // start value given by SetFrom
constexpr std::uint16_t kRelative = 1 << 4;
constexpr std::uint16_t kYoyo = 1 << 5;
constexpr std::uint16_t kHasTarget = 1 << 6;
constexpr std::uint16_t kComponent = 1 << 7;    // the target is a Component, else a SceneObject
constexpr std::uint16_t kCurve = 1 << 8;        // eased by cold.curve
constexpr std::uint16_t kActions = 1 << 9;      // has OnUpdate or OnStepComplete
constexpr std::uint16_t kCompleting = 1 << 10;  // inside its own completion action
}  // namespace tween_flag

constexpr std::uint8_t kAxisX = 1;
constexpr std::uint8_t kAxisY = 2;
constexpr std::uint8_t kAxisZ = 4;
constexpr std::uint8_t kAllAxes = kAxisX | kAxisY | kAxisZ;

struct TweenHot {
  Handle target;
  std::uint32_t slot = 0;
  float duration = 0.0f;
  float invDuration = 0.0f;
  float elapsed = 0.0f;  // within the current loop
  float delayLeft = 0.0f;
  float delay = 0.0f;
  std::int32_t loops = 1;  // negative: endless
  std::int32_t loopsDone = 0;
  vec3 from{0.0f};
  vec3 end{0.0f};
  vec3 param{0.0f};  // the builder's end value or offset
  std::uint16_t flags = 0;
  TweenKind kind = TweenKind::kMove;
  Ease ease = kDefaultEase;
  std::uint8_t axes = kAllAxes;
};

struct TweenCold {
  std::string id;
  std::function<void()> onComplete;
  std::function<void()> onStep;
  std::function<void()> onUpdate;
  std::function<vec3()> get;
  std::function<void(vec3)> set;
  std::shared_ptr<const Curve> curve;
  quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};  // RotateAround
  vec3 axis{0.0f, 1.0f, 0.0f};                 // RotateAround, world space
};

struct TweenEntry {
  TweenHot* hot;
  TweenCold* cold;
};

struct TweenSystem::Impl {
  explicit Impl(World& w) : world(w) {}

  struct Slot {
    std::uint32_t generation = 1;
    std::uint32_t index = 0;  // into hot/cold, or into pending
    bool pending = false;
  };

  World& world;
  std::vector<TweenHot> hot;
  std::vector<TweenCold> cold;
  std::deque<std::pair<TweenHot, TweenCold>> pending;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t deadCount = 0;
  int busy = 0;
  bool updating = false;

  // Storage (tween_system.cpp).
  std::uint32_t AllocateSlot();
  TweenEntry Locate(std::uint32_t slot, std::uint32_t generation);
  TweenEntry Add(TweenHot h, TweenCold c);
  void Flush();
  /// Calls f(hot, cold) for every tween not yet dead, the pending ones included. Tweens started
  /// while it runs are not visited. Call it inside Enter/Leave.
  template <class F>
  void ForEachLive(F&& f);

  // Behaviour (tween_step.cpp).
  /// False when the tween's target is gone or going (marked for destruction, itself or an
  /// ancestor); otherwise `target` is the target (null for an unbound value tween).
  bool ResolveTarget(const TweenHot& h, Object*& target) const;
  void Step(TweenHot& h, TweenCold& c, float dt);
  void Prepare(TweenHot& h, TweenCold& c, Object* target);
  void Apply(const TweenHot& h, TweenCold& c, Object* target, vec3 v);
  void ApplyProgress(TweenHot& h, TweenCold& c, Object* target, float progress, bool backwards);
  void Drop(TweenHot& h);
  void Complete(TweenHot& h, TweenCold& c);
  void Rewind(TweenHot& h, TweenCold& c);
  float Eased(const TweenHot& h, const TweenCold& c, float t) const;

  /// Opens a pass in which the arrays stay put; the outermost close flushes.
  void Enter() { ++busy; }
  void Leave() {
    if (--busy == 0) Flush();
  }
};

template <class F>
void TweenSystem::Impl::ForEachLive(F&& f) {
  // The deque may grow while f runs; its elements stay in place.
  const std::size_t n = hot.size();
  const std::size_t m = pending.size();
  for (std::size_t i = 0; i < n; ++i)
    if (!(hot[i].flags & tween_flag::kDead)) f(hot[i], cold[i]);
  for (std::size_t i = 0; i < m; ++i)
    if (!(pending[i].first.flags & tween_flag::kDead)) f(pending[i].first, pending[i].second);
}

}  // namespace engine
