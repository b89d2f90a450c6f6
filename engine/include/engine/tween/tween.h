#pragma once
// Tweens: values of scene objects animated over scaled frame time, with easing, loops, ids and
// completion actions. One TweenSystem per world (World::System<TweenSystem>()) steps every
// running tween in the tween phase of the frame.
//
//   auto& tw = world.System<TweenSystem>();
//   tw.MoveZ(knife, z + step, step / speed).SetEase(sliceCurve).SetId("AutoMove")
//       .OnComplete([&] { ... });
//   tw.Scale(button, 1.2f, 0.5f).SetLoops(-1, LoopType::kYoyo);
//   tw.StopAll(knife);                      // without completing
//   tw.PauseAll(knife); tw.ResumeAll(knife); tw.RewindAll(panel);
//   // A fade group's alpha (a component's value), 0 → 1 in 0.5 s:
//   tw.Value(&group, [&g = group] { return g.alpha; }, [&g = group](float a) { g.alpha = a; },
//            1.0f, 0.5f).SetFrom(0.0f);
//
// Targets. Every tween is bound to a target object by its generational handle: transform tweens
// to a SceneObject, value tweens to any Object (a component such as a fade group, or a scene
// object), or to nothing. A tween whose target has been destroyed, or marked for destruction, is
// dropped at its next step without touching the target and without running any action.
//
// Timing. The first step of a tween captures its start values (after its delay), then advances
// it by the frame time. Time left over at the end of a loop carries into the next loop, so loop
// boundaries and completions do not drift on frames of uneven length. A tween of duration 0
// completes on its first step; a zero-length loop of an endless tween takes one step each.
//
// Re-entrancy. Actions run inside TweenSystem::Update and may start, stop, pause, resume, rewind
// or complete any tween, their own included. A tween started while the system is updating (from
// an action) first advances in the next update; one started from outside (a component update)
// advances in the same frame's tween phase. A completion action runs exactly once, at most, and
// only while its target is alive: a tween is completed by reaching its end or by
// Kill(true)/StopAll(target, true), and dropped without actions by Kill()/StopAll(target) or by
// the loss of its target.
//
// Order. Tweens step in the order they were started; completions of one update run in that order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/tween/curve.h"

namespace engine {

class SceneObject;

enum class Ease : std::uint8_t {
  kLinear,
  kInQuad,
  kOutQuad,
  kInOutQuad,
  kInCubic,
  kOutCubic,
  kInOutCubic,
  kInSine,
  kOutSine,
  kInOutSine,
  kInBack,
  kOutBack,
  kInOutBack,
  kInElastic,
  kOutElastic,
  kInOutElastic,
  kInBounce,
  kOutBounce,
  kInOutBounce,
};

/// The ease a tween has unless SetEase is called.
constexpr Ease kDefaultEase = Ease::kOutQuad;

/// Eased progress for `t` in [0, 1]. Every ease maps 0 to 0 and 1 to 1; back and elastic
/// overshoot in between. `t` outside [0, 1] is clamped.
float EaseValue(Ease ease, float t);

/// What a tween does after each loop: start again from the start value, or play backwards.
enum class LoopType : std::uint8_t { kRestart, kYoyo };

class TweenSystem;

/// A handle to one tween, returned by the TweenSystem builders; copy it freely. The handle is
/// generational: once its tween has completed or been stopped, every call on it is a no-op and
/// the queries answer "not active". Setters return the handle for chaining; store the handle by
/// value, not by reference. A handle must not outlive its world.
class Tween {
 public:
  Tween() = default;

  /// The tween exists: not yet completed, stopped or dropped.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Seconds into the current loop (the delay not counted); 0 when not active.
  float Elapsed() const;
  /// Loops finished so far; 0 when not active.
  int CompletedLoops() const;

  Tween& SetEase(Ease ease);
  /// A keyframed ease: progress 0 … 1 is mapped onto the curve's key time span, and the curve's
  /// value is the eased progress (0 = start value, 1 = end value).
  Tween& SetEase(Curve curve);
  Tween& SetEase(std::shared_ptr<const Curve> curve);
  /// `loops` total plays (1 = once); -1 (or any negative) loops forever. 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::kRestart);
  /// Seconds before the tween starts; the start values are captured when it ends.
  Tween& SetDelay(float seconds);
  /// The end value given to the builder becomes an offset from the start value.
  Tween& SetRelative(bool relative = true);
  /// Fixes the start value instead of capturing it, and applies it to the target now.
  /// Rotation tweens take Euler angles (RotateAround an angle in x). The float form serves the
  /// single-axis moves, uniform scales and float value tweens.
  Tween& SetFrom(vec3 from);
  Tween& SetFrom(float from);
  Tween& SetId(std::string id);
  /// Runs once when the tween completes (not when it is stopped without completing).
  Tween& OnComplete(std::function<void()> action);
  /// Runs at the end of every loop, the last one included, before OnComplete.
  Tween& OnStepComplete(std::function<void()> action);
  /// Runs after every step that changed the value.
  Tween& OnUpdate(std::function<void()> action);

  /// Stops the tween. With `complete` it first jumps to its end value and runs its completion.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();
  /// Back to the start value (when one is known), loops and delay reset, paused.
  void Rewind();
  /// Back to the start and playing.
  void Restart();

  friend bool operator==(const Tween& a, const Tween& b) {
    return a.system_ == b.system_ && a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}

  TweenSystem* system_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

using TweenHandle = Tween;

class TweenSystem final : public WorldSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Moves. World space unless named Local…; the single-axis forms leave the other axes as they
  // are at each step. `to` is absolute unless the tween is SetRelative; the …By forms are
  // relative.
  Tween Move(SceneObject& target, vec3 to, float duration);
  Tween MoveX(SceneObject& target, float to, float duration);
  Tween MoveY(SceneObject& target, float to, float duration);
  Tween MoveZ(SceneObject& target, float to, float duration);
  Tween MoveBy(SceneObject& target, vec3 delta, float duration);
  Tween LocalMove(SceneObject& target, vec3 to, float duration);
  Tween LocalMoveX(SceneObject& target, float to, float duration);
  Tween LocalMoveY(SceneObject& target, float to, float duration);
  Tween LocalMoveZ(SceneObject& target, float to, float duration);

  // Rotations. Rotate and LocalRotate interpolate Euler angles (degrees, z-x-y order) from the
  // current ones, each in [0, 360), to `eulerDegrees` component by component, so (0, 720, 0)
  // makes two whole turns about y. RotateAround turns by `degrees` about a world-space axis
  // (relative to the rotation at the start).
  Tween Rotate(SceneObject& target, vec3 eulerDegrees, float duration);
  Tween LocalRotate(SceneObject& target, vec3 eulerDegrees, float duration);
  Tween RotateAround(SceneObject& target, vec3 axis, float degrees, float duration);

  // Local scale.
  Tween Scale(SceneObject& target, vec3 to, float duration);
  Tween Scale(SceneObject& target, float uniform, float duration);

  // Value tweens through a getter and a setter, bound to `target`'s lifetime (null: unbound).
  // The getter is read once, for the start value (not at all after SetFrom).
  Tween Value(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
              float duration);
  Tween Value(Object* target, std::function<vec3()> get, std::function<void(vec3)> set, vec3 to,
              float duration);

  // Every tween of one target (tweens started during the current update included). The target
  // is matched exactly: tweens of an object's components (a fade group's alpha) are not
  // tweens of the object. Each returns how many tweens it affected.
  /// Stops them; with `complete` each first jumps to its end and runs its completion.
  int StopAll(const Object& target, bool complete = false);
  int PauseAll(const Object& target);
  int ResumeAll(const Object& target);
  /// Each goes back to its start value and pauses (see Tween::Rewind). A tween completing right
  /// now (inside its own completion action) is rewound too, then ends.
  int RewindAll(const Object& target);
  int StopById(const Object& target, std::string_view id, bool complete = false);
  /// Every tween with this id, whatever its target.
  int StopById(std::string_view id, bool complete = false);
  /// Active tweens of `target` (paused ones included).
  int CountFor(const Object& target) const;
  bool IsTweening(const Object& target) const { return CountFor(target) > 0; }
  /// Active tweens of the whole system.
  std::size_t ActiveCount() const;

  /// Advances every playing tween by `seconds` of scaled time. The world calls it in the
  /// tween phase of each frame; tests and benchmarks may call it directly.
  void Update(float seconds);

  struct Impl;

 private:
  friend class Tween;
  Tween Start(int kind, Object* target, vec3 param, float duration, std::uint8_t axes);

  World& world_;
  World::HookId hook_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
