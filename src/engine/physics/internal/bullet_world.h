#pragma once
// Internal to engine/physics: the Bullet side of PhysicsSystem. Only the physics sources
// include Bullet.

#ifndef IDLECHOP_ENGINE_INTERNAL
#error "engine-internal header: outside the engine, include the module's public header"
#endif

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"

namespace engine {

inline btVector3 ToBt(vec3 v) { return {v.x, v.y, v.z}; }
inline vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(quat q) { return {q.x, q.y, q.z, q.w}; }
inline quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline std::uint64_t Key(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

enum class Motion { kStatic, kKinematic, kDynamic };

/// The simulated body of one scene object and the shapes it owns. Refers to the scene only
/// through Refs, so a query that meets a body whose object has gone sees null and skips it.
struct PhysicsBody {
  Ref<SceneObject> owner;
  std::vector<Ref<Collider>> colliders;  // compound child i is colliders[i]
  Ref<Rigidbody> rigidbody;
  Motion motion = Motion::kStatic;
  vec3 scale{1.0f};                                        // the world scale baked into the shapes
  vec3 centerOfMass{0.0f};                                 // in the object's local frame, scaled
  std::uint32_t syncedVersion = 0;                         // transform version last read or written
  std::vector<std::unique_ptr<btTriangleMesh>> triangles;  // used by the mesh shapes
  std::vector<std::unique_ptr<btCollisionShape>> shapes;   // children first, root last
  std::unique_ptr<btRigidBody> body;
  bool compound = false;

  PhysicsBody() = default;
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;
  ~PhysicsBody() {
    // Users before what they use: the body, the root, the children, their triangles.
    body.reset();
    while (!shapes.empty()) shapes.pop_back();
  }
};

struct PhysicsSystem::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  World* scene;
  std::unordered_map<std::uint64_t, std::unique_ptr<PhysicsBody>> bodies;
  std::vector<Handle> changed;
  std::unordered_set<std::uint64_t> changedKeys;

  explicit Impl(World& w) : scene(&w) {}
  ~Impl();
  PhysicsBody* Find(Handle object) const;
  void Remove(std::uint64_t key);
  void Rebuild(Handle object);
  void ApplyChanges();
  void ReadTransforms();
  void ApplyForces();
  void WriteTransforms();
};

/// Builds the shapes and the Bullet body of `object` from its enabled colliders and rigid body;
/// null when it has no enabled collider.
std::unique_ptr<PhysicsBody> BuildBody(SceneObject& object);

}  // namespace engine
