#pragma once
// Rigid-body physics: colliders, rigid bodies and box sweeps against layers.
//
// A scene object with one or more enabled colliders is one body in the world's PhysicsSystem:
// static when it has no enabled Rigidbody (it follows its transform, also when moved), dynamic
// when it has one (the simulation writes its transform back), kinematic when the Rigidbody is
// kinematic (it follows its transform and pushes dynamic bodies). Dynamic bodies need convex
// colliders; a concave MeshCollider under a dynamic Rigidbody is kept static, with an error line.
//
// Bodies are rebuilt lazily: enabling, disabling, destroying or changing a collider or rigid
// body marks its object, and the next step or query rebuilds it. A destroyed object's body is
// gone before anything could touch it, so handles held by the physics never go stale.
//
// The system steps in FramePhase::kPhysics: the frame's scaled time is added to an accumulator
// and the simulation advances one fixed step for every whole fixed step in it, so a frame a little
// longer than the step gives one step, not two short ones. Units: metres, kilograms, seconds;
// gravity −9.81 along y.

#include <cstdint>
#include <memory>

#include "engine/math/math.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

class btRigidBody;

namespace engine {

class Collider : public Component {
 protected:
  void OnEnable() override { Changed(true); }
  void OnDisable() override { Changed(false); }
  /// Asks the physics to rebuild the owner's body before its next step or query; `create`
  /// makes the world's PhysicsSystem when there is none yet.
  void Changed(bool create = false);
};

/// An axis-aligned box in the object's local space (scaled with the object).
class BoxCollider : public Collider {
 public:
  vec3 Center() const { return center_; }
  void SetCenter(vec3 c);
  vec3 Size() const { return size_; }
  void SetSize(vec3 s);

 private:
  vec3 center_{0.0f};
  vec3 size_{1.0f};
};

/// A collider shaped by a mesh: the mesh's convex hull when convex (usable by dynamic bodies;
/// a hull of more than 64 points is reduced to its extreme points in 64 directions), otherwise
/// the triangles themselves (static or kinematic bodies only).
class MeshCollider : public Collider {
 public:
  const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  std::shared_ptr<const Mesh> mesh_;
  bool convex_ = false;
};

enum class ForceMode {
  kForce,           // newtons, over the next step
  kImpulse,         // newton-seconds, at once
  kVelocityChange,  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
 public:
  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);

  /// Applied at the next step when the body does not exist yet (added this frame).
  void AddForce(vec3 force, ForceMode mode = ForceMode::kForce);
  vec3 Velocity() const;
  void SetVelocity(vec3 v);
  vec3 AngularVelocity() const;
  /// True when the simulation has put the body to rest.
  bool IsSleeping() const;
  /// True when the body touches another body now (a contact point no farther apart than a
  /// millimetre). Only dynamic bodies have contacts: false for kinematic ones.
  bool IsTouching() const;

 protected:
  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  friend class PhysicsSystem;
  void Changed();
  btRigidBody* Simulated() const;  // null unless dynamic and in the simulation

  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  vec3 pendingForce_{0.0f};
  vec3 pendingImpulse_{0.0f};
};

struct RaycastHit {
  Ref<Collider> collider;  // null when nothing was hit
  Ref<SceneObject> object;
  vec3 point{0.0f};   // world point of first contact
  vec3 normal{0.0f};  // surface normal there, towards the sweep
  float distance = 0.0f;
  explicit operator bool() const { return static_cast<bool>(collider); }
};

class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  vec3 Gravity() const;
  void SetGravity(vec3 g);
  float FixedTimeStep() const { return fixedStep_; }
  void SetFixedTimeStep(float seconds) { fixedStep_ = seconds; }

  /// Adds `seconds` to the accumulator and takes the whole fixed steps in it (the frame hook
  /// calls this with the scaled frame time). At most 8 steps run at once; a longer frame loses
  /// the rest rather than stalling the next ones.
  void Step(float seconds);
  /// Fixed steps taken since the system was made.
  std::int64_t StepsTaken() const { return stepsTaken_; }
  /// Contacts between the bodies of `a` and `b` are never computed (sweeps still find both).
  /// Kept while both objects live, also across rebuilds of their bodies.
  void IgnoreCollision(const SceneObject& a, const SceneObject& b);
  /// Sweeps a box of `halfExtents`, rotated by `rotation`, from `center` along `direction` for
  /// at most `maxDistance`, against colliders on the layers in `mask`. Returns the closest hit,
  /// or an empty hit. A collider the box already touches at the start is hit at distance 0;
  /// the inside of a concave mesh counts as empty space.
  RaycastHit BoxCast(vec3 center, vec3 halfExtents, quat rotation, vec3 direction,
                     float maxDistance, LayerMask mask);
  /// Bodies currently in the simulation (after pending rebuilds).
  std::size_t BodyCount();
  /// Pairs IgnoreCollision holds (those of objects gone since its last call included).
  std::size_t IgnoredPairsHeld() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  /// `shapes`: a collider changed, so the shapes are made anew; otherwise only the rigid body
  /// did, and the rebuilt body keeps the shapes it had.
  void MarkChanged(const SceneObject& object, bool shapes);
  /// The simulated body of a dynamic rigid body, or null.
  btRigidBody* BodyOf(const Rigidbody& rb);

  World& world_;
  World::HookId hook_;
  float fixedStep_ = 1.0f / 60.0f;
  double accumulated_ = 0;  // game time not yet stepped, less than one fixed step
  std::int64_t stepsTaken_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
