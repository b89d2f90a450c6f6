#pragma once
// Particle bursts: N particles thrown from the emitter at once, flying under gravity, changing
// size and colour over their life, and landing on collision planes.
//
//   auto& juice = fx.AddComponent<ParticleSystem>();
//   juice.settings.burstCount = 24;
//   juice.SetCollisionPlane(0, &board.GetTransform());  // droplets land on the board
//   ... later: if (juice.IsStopped()) pool.Return(fx);
//
// Playing. Play() (and, with playOnEnable, every activation) clears the system and arms a
// burst; the burst is emitted at the emitter's world position at the next simulation step, so
// an object taken from a pool may be placed after it was activated. Deactivation clears every
// particle. IsStopped() is true once the burst has been emitted and every particle has died
// (and before the first Play).
//
// Simulation. Particles live in world space. Each step (the animation phase of the frame, on
// scaled time) ages them, applies gravity and moves them. A collision plane is a transform: its
// position is a point of the plane and its up direction the plane's normal. A particle that
// crosses a plane from its upper side lands on it: it stays there, still, until its lifetime
// ends (Landing::kStay), or dies at once (Landing::kDie). Particles that start below a plane
// are not affected by it.
//
// State is kept in one array per field (positions, velocities, ages, …), which the renderer reads
// without copying: Particles() views the live particles, ParticleSystem::ForEach visits every
// system that has some.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/curve.h"

namespace engine {

class SceneObject;
class Transform;
class World;

enum class Landing : std::uint8_t { kStay, kDie };

struct ParticleSettings {
  int burstCount = 20;
  /// Seconds each particle lives, drawn uniformly from [min, max].
  float lifetimeMin = 0.8f;
  float lifetimeMax = 1.2f;
  /// Initial speed in world units per second, drawn uniformly from [min, max].
  float speedMin = 1.0f;
  float speedMax = 2.0f;
  /// Directions are drawn uniformly from the cone of this half angle (degrees) around
  /// `direction`: 0 throws every particle along it, 180 in every direction.
  float spreadDegrees = 30.0f;
  /// Throw direction in the emitter's local space.
  vec3 direction{0.0f, 1.0f, 0.0f};
  /// World-space acceleration.
  vec3 gravity{0.0f, -9.81f, 0.0f};
  /// Size over life: from startSize to endSize, eased by `sizeOverLife` when it has keys
  /// (its value over life 0 … 1 is the blend factor).
  float startSize = 0.1f;
  float endSize = 0.05f;
  Curve sizeOverLife;
  /// Colour over life, blended linearly.
  vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
  vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  Landing landing = Landing::kStay;
  bool playOnEnable = true;
};

/// Read-only view of the live particles of one system; valid until its next step or Play.
struct ParticleView {
  std::size_t count = 0;
  const vec3* positions = nullptr;
  const float* sizes = nullptr;
  const vec4* colors = nullptr;
};

class ParticleSystem final : public Component {
 public:
  ParticleSettings settings;

  /// Clears every particle and arms a new burst.
  void Play();
  /// Clears every particle and disarms the burst.
  void Stop();
  bool IsStopped() const { return !burstPending_ && positions_.empty(); }
  std::size_t LiveCount() const { return positions_.size(); }
  ParticleView Particles() const;
  /// How many particles have landed and are still alive.
  std::size_t LandedCount() const;

  /// Sets collision plane `index` (0 is the first); null removes it.
  void SetCollisionPlane(int index, Transform* plane);
  /// The plane's transform, or null when unset or destroyed.
  Transform* CollisionPlane(int index) const;

  /// One step of `seconds` (the frame calls it for enabled systems of active objects).
  void Simulate(float seconds);

  /// Visits every active, enabled system of `world` that has live particles.
  static void ForEach(World& world, const std::function<void(const ParticleSystem&)>& fn);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Plane {
    vec3 point;
    vec3 normal;
  };

  void Clear();
  void Emit();
  void Kill(std::size_t i);  // swaps the last particle into i
  std::vector<Plane> ResolvePlanes() const;

  bool burstPending_ = false;
  std::vector<Ref<SceneObject>> planes_;
  // One entry per live particle, in every array.
  std::vector<vec3> positions_;
  std::vector<vec3> velocities_;
  std::vector<float> ages_;
  std::vector<float> invLifetimes_;
  std::vector<float> sizes_;
  std::vector<vec4> colors_;
  std::vector<std::uint8_t> landed_;
};

}  // namespace engine
