#pragma once
// Internal to engine/physics: the Bullet side of PhysicsSystem. Only the physics sources
// include Bullet.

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

/// The triangles of a concave mesh shape, in the body frame, in arrays Bullet reads in place.
struct TriangleArrays : btTriangleIndexVertexArray {
  std::vector<btScalar> vertices;  // x, y, z per vertex
  std::vector<int> indices;        // three per triangle
};

/// The simulated body of one scene object and the shapes it owns. Refers to the scene only
/// through Refs, so a query that meets a body whose object has gone sees null and skips it.
struct PhysicsBody {
  Ref<SceneObject> owner;
  std::uint64_t key = 0;                 // Key() of the owner's handle
  std::vector<Ref<Collider>> colliders;  // compound child i is colliders[i]
  Ref<Rigidbody> rigidbody;
  Motion motion = Motion::kStatic;
  vec3 scale{1.0f};                                        // the world scale baked into the shapes
  vec3 centerOfMass{0.0f};                                 // in the object's local frame, scaled
  std::uint32_t syncedVersion = 0;                         // transform version last read or written
  std::vector<std::unique_ptr<TriangleArrays>> triangles;  // used by the mesh shapes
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

/// Keeps pairs of bodies that ignore each other out of the broadphase's pair cache, so that
/// their contacts are never computed.
struct IgnoredPairFilter : btOverlapFilterCallback {
  const std::unordered_map<std::uint64_t, std::vector<std::uint64_t>>* ignored = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Bullet's pools start at 4096 contact manifolds and as many collision algorithms (about
/// 4 MB, every page written as their free lists are built, at start-up); a field holds a few
/// dozen bodies, and a pool that runs out hands out heap memory instead.
inline btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct PhysicsSystem::Impl {
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  World* scene;
  std::uint64_t lookedOverAt = ~std::uint64_t{0};  // the structure version ApplyChanges last saw
  std::unordered_map<std::uint64_t, std::unique_ptr<PhysicsBody>> bodies;
  std::vector<Handle> changed;
  std::unordered_set<std::uint64_t> changedKeys;
  std::unordered_set<std::uint64_t> reshaped;  // of `changed`, those whose colliders changed
  /// Per object key, the keys of the objects its body ignores (each pair is listed both ways).
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> ignored;
  IgnoredPairFilter filter;

  explicit Impl(World& w) : scene(&w) {
    filter.ignored = &ignored;
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Contacts start 2 cm apart whatever the size of the shapes (by default a small shape's
    // contacts start a millimetre or two apart): thin slices in a pile, and a slice's rim
    // swinging down as it tips over, meet what they land on within a step instead of sinking
    // into it and being thrown back out.
    dispatcher.setDispatcherFlags(
        dispatcher.getDispatcherFlags() &
        ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    // Every overlap is undone by moving bodies apart, never by speeding them up: a body frozen
    // in a pile gets fresh contacts, and their first step would push its neighbours away.
    dynamics.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    // Only moving bodies get their boxes recomputed each step: a static or sleeping body's box is
    // set where it is added and where ReadTransforms moves it.
    dynamics.setForceUpdateAllAabbs(false);
    dispatcher.setNearCallback(&NearCallback);
  }
  ~Impl();
  PhysicsBody* Find(Handle object) const;
  void Remove(std::uint64_t key);
  /// Rebuilds the body of `object`; without `reshape` it keeps the shapes of its old body when
  /// they still fit (same colliders, scale and centre of mass).
  void Rebuild(Handle object, bool reshape);
  void ApplyChanges();
  void ReadTransforms();
  void ApplyForces();
  void WriteTransforms();
  /// Drops the ignored pairs of an object that is gone.
  void ForgetIgnored(std::uint64_t key);
  /// Drops the ignored pairs of every object that is gone. An object can go without a rebuild
  /// of its body (its colliders went before it, so it had none), which ForgetIgnored misses.
  void ForgetGoneIgnored();
  bool Touching(const btCollisionObject& body) const;
  /// Bullet's contact pass for one broadphase pair, skipped while the two bodies' own boxes
  /// (grown by the contact distance) are apart: the broadphase pairs bodies by boxes grown
  /// further still, so a slice on the board is also paired with the counter and the belt
  /// beside it, whose box tests would find nothing.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
};

/// Builds the shapes and the Bullet body of `object` from its enabled colliders and rigid body;
/// null when it has no enabled collider. The shapes of `previous` (whose Bullet body is gone)
/// are taken over instead of made anew when they fit the same colliders.
std::unique_ptr<PhysicsBody> BuildBody(SceneObject& object, PhysicsBody* previous = nullptr);

}  // namespace engine
