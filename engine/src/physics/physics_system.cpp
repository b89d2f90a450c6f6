// PhysicsSystem: the Bullet world, lazy body rebuilds, transform sync and sweeps.

#include <algorithm>
#include <cmath>

#include "physics/internal/bullet_world.h"

namespace engine {
namespace {

constexpr int kMaxSubSteps = 8;  // a long frame loses time rather than stalling the next ones
/// Frame times summed in single precision miss a whole step by a hair: within this share of a
/// step, the step is taken.
constexpr double kStepTolerance = 1e-3;
/// Contact points this close or closer count as touching.
constexpr btScalar kTouchDistance = 1e-3f;

btTransform BodyTransform(const Transform& t, vec3 centerOfMass) {
  const quat r = t.Rotation();
  btTransform out(ToBt(r), ToBt(t.Position() + r * (centerOfMass * glm::sign(t.LossyScale()))));
  return out;
}

/// Closest hit among bodies on the mask's layers whose objects are alive.
struct LayerSweep : btCollisionWorld::ClosestConvexResultCallback {
  LayerSweep(const btVector3& from, const btVector3& to, LayerMask mask)
      : ClosestConvexResultCallback(from, to), mask(mask) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* body = static_cast<const PhysicsBody*>(co->getUserPointer());
    const SceneObject* owner = body ? body->owner.Get() : nullptr;
    return owner && (Layers::Bit(owner->Layer()) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btScalar f = ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    if (r.m_hitFraction <= m_closestHitFraction)
      part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return f;
  }

  LayerMask mask;
  int part = -1;  // compound child index of the closest hit
};

}  // namespace

// --- components -------------------------------------------------------------------------------

void Collider::Changed(bool create) {
  if (create)
    GetWorld().System<PhysicsSystem>().MarkChanged(Owner(), /*shapes=*/true);
  else if (auto* physics = GetWorld().FindSystem<PhysicsSystem>())
    physics->MarkChanged(Owner(), /*shapes=*/true);
}

void BoxCollider::SetCenter(vec3 c) {
  center_ = c;
  Changed();
}
void BoxCollider::SetSize(vec3 s) {
  size_ = s;
  Changed();
}
void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  Changed();
}
void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  Changed();
}

void Rigidbody::Changed() {
  // The shapes stay as they are: the body is rebuilt around them.
  if (auto* physics = GetWorld().FindSystem<PhysicsSystem>())
    physics->MarkChanged(Owner(), /*shapes=*/false);
}
void Rigidbody::SetMass(float mass) {
  if (mass == mass_) return;
  mass_ = mass;
  Changed();
}
void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  Changed();
}
void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  Changed();
}

void Rigidbody::AddForce(vec3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::kForce:
      pendingForce_ += force;
      break;
    case ForceMode::kImpulse:
      pendingImpulse_ += force;
      break;
    case ForceMode::kVelocityChange:
      pendingImpulse_ += force * mass_;
      break;
  }
}

btRigidBody* Rigidbody::Simulated() const {
  auto* physics = GetWorld().FindSystem<PhysicsSystem>();
  return physics ? physics->BodyOf(*this) : nullptr;
}

vec3 Rigidbody::Velocity() const {
  const btRigidBody* b = Simulated();
  return b ? FromBt(b->getLinearVelocity()) : vec3(0.0f);
}

void Rigidbody::SetVelocity(vec3 v) {
  if (btRigidBody* b = Simulated()) {
    b->setLinearVelocity(ToBt(v));
    b->activate(true);
  }
}

vec3 Rigidbody::AngularVelocity() const {
  const btRigidBody* b = Simulated();
  return b ? FromBt(b->getAngularVelocity()) : vec3(0.0f);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = Simulated();
  return b && !b->isActive();
}

bool Rigidbody::IsTouching() const {
  auto* physics = GetWorld().FindSystem<PhysicsSystem>();
  const btRigidBody* b = physics ? physics->BodyOf(*this) : nullptr;
  return b && physics->impl_->Touching(*b);
}

bool IgnoredPairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
      (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
    return false;
  if (ignored->empty()) return true;
  const auto* ba = static_cast<const PhysicsBody*>(
      static_cast<const btCollisionObject*>(a->m_clientObject)->getUserPointer());
  const auto* bb = static_cast<const PhysicsBody*>(
      static_cast<const btCollisionObject*>(b->m_clientObject)->getUserPointer());
  if (!ba || !bb) return true;
  const auto it = ignored->find(ba->key);
  return it == ignored->end() ||
         std::find(it->second.begin(), it->second.end(), bb->key) == it->second.end();
}

void PhysicsSystem::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info) {
  // The proxies hold each body's box as last set (its shape's box grown by the contact
  // distance); the tree's boxes, which paired them, are grown by a further margin and motion.
  const btBroadphaseProxy* a = pair.m_pProxy0;
  const btBroadphaseProxy* b = pair.m_pProxy1;
  if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
    // Apart by more than the contact distance: no contact point can hold, and none is kept.
    if (pair.m_algorithm) {
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// --- the system -------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
  impl_->dynamics.setGravity(btVector3(0, -9.81f, 0));
  hook_ = world_.AddHook(FramePhase::kPhysics, [this] { Step(world_.GetTime().deltaTime); });
}

PhysicsSystem::~PhysicsSystem() { world_.RemoveHook(hook_); }

PhysicsSystem::Impl::~Impl() {
  for (auto& [key, body] : bodies) dynamics.removeRigidBody(body->body.get());
}

vec3 PhysicsSystem::Gravity() const { return FromBt(impl_->dynamics.getGravity()); }
void PhysicsSystem::SetGravity(vec3 g) { impl_->dynamics.setGravity(ToBt(g)); }

void PhysicsSystem::MarkChanged(const SceneObject& object, bool shapes) {
  const Handle h = object.GetHandle();
  if (shapes) impl_->reshaped.insert(Key(h));
  if (impl_->changedKeys.insert(Key(h)).second) impl_->changed.push_back(h);
}

btRigidBody* PhysicsSystem::BodyOf(const Rigidbody& rb) {
  impl_->ApplyChanges();
  PhysicsBody* b = impl_->Find(rb.Owner().GetHandle());
  return b && b->motion == Motion::kDynamic && b->rigidbody.Get() == &rb ? b->body.get() : nullptr;
}

PhysicsBody* PhysicsSystem::Impl::Find(Handle object) const {
  auto it = bodies.find(Key(object));
  return it == bodies.end() ? nullptr : it->second.get();
}

void PhysicsSystem::IgnoreCollision(const SceneObject& a, const SceneObject& b) {
  const std::uint64_t ka = Key(a.GetHandle()), kb = Key(b.GetHandle());
  if (ka == kb) return;
  impl_->ForgetGoneIgnored();  // the pairs only grow here: those of dead objects go first
  for (auto [from, to] : {std::pair{ka, kb}, std::pair{kb, ka}}) {
    std::vector<std::uint64_t>& list = impl_->ignored[from];
    if (std::find(list.begin(), list.end(), to) == list.end()) list.push_back(to);
  }
  // Bodies that exist already may have met: their pair leaves the cache now.
  PhysicsBody* pa = impl_->Find(a.GetHandle());
  PhysicsBody* pb = impl_->Find(b.GetHandle());
  if (pa && pb)
    impl_->dynamics.getPairCache()->removeOverlappingPair(
        pa->body->getBroadphaseHandle(), pb->body->getBroadphaseHandle(), &impl_->dispatcher);
}

void PhysicsSystem::Impl::ForgetIgnored(std::uint64_t key) {
  auto it = ignored.find(key);
  if (it == ignored.end()) return;
  for (std::uint64_t other : it->second) {
    auto o = ignored.find(other);
    if (o == ignored.end()) continue;
    std::erase(o->second, key);
    if (o->second.empty()) ignored.erase(o);
  }
  ignored.erase(it);
}

void PhysicsSystem::Impl::ForgetGoneIgnored() {
  const auto gone = [this](std::uint64_t key) {
    const Handle h{static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)};
    return scene->Objects().Resolve(h) == nullptr;
  };
  for (auto it = ignored.begin(); it != ignored.end();) {
    if (!gone(it->first)) std::erase_if(it->second, gone);
    it = gone(it->first) || it->second.empty() ? ignored.erase(it) : std::next(it);
  }
}

std::size_t PhysicsSystem::IgnoredPairsHeld() const {
  std::size_t listed = 0;
  for (const auto& [key, others] : impl_->ignored) listed += others.size();
  return listed / 2;  // each pair is listed both ways
}

bool PhysicsSystem::Impl::Touching(const btCollisionObject& body) const {
  const int n = const_cast<btCollisionDispatcher&>(dispatcher).getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m =
        const_cast<btCollisionDispatcher&>(dispatcher).getManifoldByIndexInternal(i);
    if (m->getBody0() != &body && m->getBody1() != &body) continue;
    for (int p = 0; p < m->getNumContacts(); ++p)
      if (m->getContactPoint(p).getDistance() <= kTouchDistance) return true;
  }
  return false;
}

void PhysicsSystem::Impl::Remove(std::uint64_t key) {
  auto it = bodies.find(key);
  if (it == bodies.end()) return;
  dynamics.removeRigidBody(it->second->body.get());
  bodies.erase(it);
}

void PhysicsSystem::Impl::Rebuild(Handle h, bool reshape) {
  btVector3 velocity(0, 0, 0), spin(0, 0, 0);
  std::unique_ptr<PhysicsBody> old;
  if (auto it = bodies.find(Key(h)); it != bodies.end()) {
    old = std::move(it->second);
    bodies.erase(it);
    dynamics.removeRigidBody(old->body.get());
    if (old->motion == Motion::kDynamic) {
      velocity = old->body->getLinearVelocity();
      spin = old->body->getAngularVelocity();
    }
    old->body.reset();  // before its shapes may move to the new body
  }
  auto* object = static_cast<SceneObject*>(scene->Objects().Resolve(h));
  if (!object || object->IsDestroyPending()) {  // gone, or going at the end of the frame
    ForgetIgnored(Key(h));
    return;
  }
  std::unique_ptr<PhysicsBody> body = BuildBody(*object, reshape ? nullptr : old.get());
  if (!body) return;
  body->key = Key(h);
  const Transform& t = object->GetTransform();
  body->body->setWorldTransform(BodyTransform(t, body->centerOfMass));
  // A kinematic body's velocity is read from its move since the last step: a new body has not
  // moved (left at the origin, a body frozen where it lies would push its neighbours away at the
  // speed of a jump from the origin to there in one step).
  body->body->setInterpolationWorldTransform(body->body->getWorldTransform());
  body->syncedVersion = t.WorldVersion();
  body->body->setUserPointer(body.get());
  if (body->motion == Motion::kDynamic) {
    body->body->setLinearVelocity(velocity);
    body->body->setAngularVelocity(spin);
  }
  dynamics.addRigidBody(body->body.get());
  bodies.emplace(Key(h), std::move(body));
}

void PhysicsSystem::Impl::ApplyChanges() {
  // A collider destroyed this frame is still attached until the frame ends; drop it now so
  // that this step and every query already go without it. Marking a component for destruction
  // moves the world's structure version; a collider's other ways out (disabled, deactivated,
  // removed) reach MarkChanged through its OnDisable. So the bodies are looked over only when
  // that version has moved since they last were.
  if (scene->StructureVersion() != lookedOverAt) {
    lookedOverAt = scene->StructureVersion();
    for (auto& [key, body] : bodies) {
      for (const Ref<Collider>& c : body->colliders) {
        const Collider* col = c.Get();
        if (!col || col->IsDestroyPending() || !col->IsActiveAndEnabled()) {
          reshaped.insert(key);
          if (changedKeys.insert(key).second)
            changed.push_back(
                {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)});
          break;
        }
      }
    }
  }
  if (changed.empty()) return;
  const std::vector<Handle> pending = std::move(changed);
  const std::unordered_set<std::uint64_t> reshape = std::move(reshaped);
  changed.clear();
  changedKeys.clear();
  reshaped.clear();
  for (Handle h : pending) Rebuild(h, reshape.count(Key(h)) > 0);
}

void PhysicsSystem::Impl::ReadTransforms() {
  // Static and kinematic bodies follow their transforms; a dynamic body moved from outside since
  // the last step is teleported. A change of scale rebuilds the shapes.
  std::vector<Handle> rescaled;
  for (auto& [key, body] : bodies) {
    const SceneObject* object = body->owner.Get();
    if (!object) continue;
    const Transform& t = object->GetTransform();
    const std::uint32_t version = t.WorldVersion();
    if (version == body->syncedVersion) continue;
    body->syncedVersion = version;
    // Scale read back from a rotated matrix wobbles in the last bits: only a real change counts.
    const vec3 scale = t.LossyScale();
    if (glm::any(glm::greaterThan(glm::abs(scale - body->scale),
                                  1e-4f * glm::max(glm::abs(body->scale), vec3(1e-6f))))) {
      rescaled.push_back(object->GetHandle());
      continue;
    }
    btRigidBody& b = *body->body;
    b.setWorldTransform(BodyTransform(t, body->centerOfMass));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    b.activate(true);
    dynamics.updateSingleAabb(&b);
  }
  for (Handle h : rescaled) Rebuild(h, true);
}

void PhysicsSystem::Impl::ApplyForces() {
  for (auto& [key, body] : bodies) {
    if (body->motion != Motion::kDynamic) continue;
    Rigidbody* rb = body->rigidbody.Get();
    if (!rb) continue;
    btRigidBody& b = *body->body;
    if (rb->pendingImpulse_ != vec3(0.0f)) {
      b.applyCentralImpulse(ToBt(rb->pendingImpulse_));
      rb->pendingImpulse_ = vec3(0.0f);
      b.activate(true);
    }
    if (rb->pendingForce_ != vec3(0.0f)) {
      b.applyCentralForce(ToBt(rb->pendingForce_));
      b.activate(true);
    }
  }
}

void PhysicsSystem::Impl::WriteTransforms() {
  for (auto& [key, body] : bodies) {
    if (body->motion != Motion::kDynamic || !body->body->isActive()) continue;
    SceneObject* object = body->owner.Get();
    if (!object) continue;
    Transform& t = object->GetTransform();
    const btTransform& w = body->body->getWorldTransform();
    const quat r = FromBt(w.getRotation());
    t.SetRotation(r);
    t.SetPosition(FromBt(w.getOrigin()) - r * (body->centerOfMass * glm::sign(t.LossyScale())));
    body->syncedVersion = t.WorldVersion();
  }
  for (auto& [key, body] : bodies)
    if (Rigidbody* rb = body->rigidbody.Get()) rb->pendingForce_ = vec3(0.0f);
}

void PhysicsSystem::Step(float seconds) {
  impl_->ApplyChanges();
  if (!(seconds > 0) || !(fixedStep_ > 0)) return;
  accumulated_ += seconds;
  int steps = static_cast<int>(std::floor(accumulated_ / fixedStep_ + kStepTolerance));
  accumulated_ = std::max(0.0, accumulated_ - steps * static_cast<double>(fixedStep_));
  if (steps > kMaxSubSteps) {
    steps = kMaxSubSteps;
    accumulated_ = 0;
  }
  if (steps == 0) return;
  impl_->ReadTransforms();
  for (int i = 0; i < steps; ++i) {
    impl_->ApplyForces();
    impl_->dynamics.stepSimulation(fixedStep_, 0);
  }
  stepsTaken_ += steps;
  impl_->WriteTransforms();
}

RaycastHit PhysicsSystem::BoxCast(vec3 center, vec3 halfExtents, quat rotation, vec3 direction,
                                  float maxDistance, LayerMask mask) {
  impl_->ApplyChanges();
  impl_->ReadTransforms();
  RaycastHit hit;
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance >= 0)) return hit;
  const vec3 dir = direction / len;
  btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), vec3(1e-5f))));
  box.setMargin(0.0f);
  const btTransform from(ToBt(rotation), ToBt(center));
  const btTransform to(ToBt(rotation), ToBt(center + dir * maxDistance));
  LayerSweep sweep(from.getOrigin(), to.getOrigin(), mask);
  impl_->dynamics.convexSweepTest(&box, from, to, sweep);
  if (!sweep.hasHit()) return hit;
  const auto* body = static_cast<const PhysicsBody*>(sweep.m_hitCollisionObject->getUserPointer());
  const int part =
      body->compound && sweep.part >= 0 && sweep.part < static_cast<int>(body->colliders.size())
          ? sweep.part
          : 0;
  hit.collider = body->colliders[part];
  hit.object = body->owner;
  hit.point = FromBt(sweep.m_hitPointWorld);
  hit.normal = FromBt(sweep.m_hitNormalWorld);
  hit.distance = sweep.m_closestHitFraction * maxDistance;
  return hit;
}

std::size_t PhysicsSystem::BodyCount() {
  impl_->ApplyChanges();
  return impl_->bodies.size();
}

}  // namespace engine
