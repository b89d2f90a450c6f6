// Shapes of bodies: one Bullet shape per enabled collider, with the object's world scale baked
// in and, for dynamic bodies, shifted so that the body's origin is its centre of mass.

#include <algorithm>
#include <cmath>

#include "engine/mesh/measure.h"
#include "engine/physics/internal/bullet_world.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// Turns the enabled colliders of a scene object into one Bullet rigid body. BuildBody filters the
// colliders, settles the motion type, finds the centre of mass of a dynamic body, then has
// MakeShape build a shape for each collider relative to that point. The order matters: the motion
// must be final before the centre of mass is computed, and the centre before a shape is made,
// since mesh points have it baked in. The PhysicsBody owns the shapes and triangle data; Child and
// the Bullet objects only point at them.
constexpr float kHullMargin = 0.01f;  // slices are thin: Bullet's default 0.04 would float them
/// A convex hull's cost in every contact test grows with its points; larger hulls are reduced to
/// their extreme points in this many fixed directions (an inner approximation).
constexpr int kHullDirections = 64;

/// Directions spread evenly over the sphere (a Fibonacci lattice), computed once.
const std::vector<btVector3>& HullDirections() {
  static const std::vector<btVector3> dirs = [] {
    std::vector<btVector3> d;
    const double golden = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < kHullDirections; ++i) {
      // Sampling the middle of 64 equal bands keeps y off the poles: i = 0 gives 0.984375 and i =
      // 63 gives -0.984375, so r stays above zero.
      const double y = 1.0 - 2.0 * (i + 0.5) / kHullDirections;
      const double r = std::sqrt(1.0 - y * y), a = golden * i;
      d.emplace_back(static_cast<btScalar>(r * std::cos(a)), static_cast<btScalar>(y),
                     static_cast<btScalar>(r * std::sin(a)));
    }
    return d;
  }();
  return dirs;
}

/// The hull of `points` (the mesh's vertices in the body frame), reduced when large.
std::unique_ptr<btConvexHullShape> MakeHull(const std::vector<btVector3>& points) {
  auto hull = std::make_unique<btConvexHullShape>();
  // Passing false puts off the bounds update, which would otherwise run for every point;
  // recalcLocalAabb does it once.
  for (const btVector3& p : points) hull->addPoint(p, false);
  hull->recalcLocalAabb();
  hull->optimizeConvexHull();
  // Counted after optimizeConvexHull has dropped interior points, so a dense mesh with few corners
  // is not reduced.
  const int n = hull->getNumPoints();
  if (n <= kHullDirections) return hull;
  const btVector3* pts = hull->getUnscaledPoints();
  std::vector<int> keep;
  for (const btVector3& d : HullDirections()) {
    int best = 0;
    btScalar bestDot = pts[0].dot(d);
    for (int i = 1; i < n; ++i) {
      const btScalar dot = pts[i].dot(d);
      if (dot > bestDot) bestDot = dot, best = i;
    }
    keep.push_back(best);
  }
  // One point can be the farthest in several directions; sorting puts equal indices side by side
  // so that unique can drop them.
  std::sort(keep.begin(), keep.end());
  keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
  auto reduced = std::make_unique<btConvexHullShape>();
  for (int i : keep) reduced->addPoint(pts[i], false);
  reduced->recalcLocalAabb();
  return reduced;
}

std::vector<Collider*> EnabledColliders(const SceneObject& object) {
  std::vector<Collider*> out;
  for (const auto& c : object.Components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (collider && !collider->IsDestroyPending() && collider->IsActiveAndEnabled())
      out.push_back(collider);
  }
  return out;
}

// MassProperties and MakeShape dereference the mesh unchecked, so they rely on this filter having
// run.
bool IsUsable(const Collider* c) {
  if (auto* m = dynamic_cast<const MeshCollider*>(c))
    return m->SharedMesh() && m->SharedMesh()->TriangleCount() > 0;
  return true;
}

bool IsConcave(const Collider* c) {
  auto* m = dynamic_cast<const MeshCollider*>(c);
  return m && !m->Convex();
}

/// Volume and centroid in the scaled object frame, to place the centre of mass.
void MassProperties(const Collider* c, vec3 scale, double& volume, vec3& centroid) {
  // Volume grows by the product of the scale factors; the absolute value keeps a mirrored scale
  // such as (-1, 2, 3) at 6 instead of a negative weight.
  const double s = std::abs(static_cast<double>(scale.x) * scale.y * scale.z);
  if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
    const vec3 size = glm::abs(box->Size());
    volume = s * size.x * size.y * size.z;
    centroid = box->Center() * scale;
  } else {
    // Whatever is not a box is taken for a mesh collider, here and in MakeShape; a new collider
    // type needs its own branch before both casts.
    const Mesh& mesh = *static_cast<const MeshCollider*>(c)->SharedMesh();
    volume = s * std::abs(SignedVolume(mesh));
    centroid = VolumeCentroid(mesh) * scale;
  }
}

struct Child {
  btCollisionShape* shape;
  btVector3 origin;
};

// Boxes return their offset position as the origin; meshes have the offset baked into their points
// and return zero.
Child MakeShape(PhysicsBody& body, const Collider* c, vec3 offset) {
  const vec3 scale = body.scale;
  if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
    // Half extents stay positive and never reach zero: size 2 at scale -3 gives 3, size 0 gives
    // 0.0001.
    const vec3 half = glm::max(glm::abs(box->Size() * scale) * 0.5f, vec3(1e-4f));
    body.shapes.push_back(std::make_unique<btBoxShape>(ToBt(half)));
    return {body.shapes.back().get(), ToBt(box->Center() * scale + offset)};
  }
  const auto* mc = static_cast<const MeshCollider*>(c);
  const Mesh& mesh = *mc->SharedMesh();
  if (mc->Convex()) {
    std::vector<btVector3> points;
    points.reserve(mesh.positions.size());
    for (vec3 p : mesh.positions) points.push_back(ToBt(p * scale + offset));
    std::unique_ptr<btConvexHullShape> hull = MakeHull(points);
    hull->setMargin(kHullMargin);
    body.shapes.push_back(std::move(hull));
    return {body.shapes.back().get(), btVector3(0, 0, 0)};
  }
  auto triangles = std::make_unique<btTriangleMesh>();
  for (const SubMesh& s : mesh.subMeshes) {
    // Indices left over after the last full triangle are ignored: with 7 indices, triangles start
    // at 0 and 3 and index 6 is dropped.
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      triangles->addTriangle(ToBt(mesh.positions[s.indices[i]] * scale + offset),
                             ToBt(mesh.positions[s.indices[i + 1]] * scale + offset),
                             ToBt(mesh.positions[s.indices[i + 2]] * scale + offset));
    }
  }
  body.shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true));
  // The BVH shape keeps a pointer to the triangle mesh instead of copying it, so the body must
  // hold the mesh as long as the shape.
  body.triangles.push_back(std::move(triangles));
  return {body.shapes.back().get(), btVector3(0, 0, 0)};
}

}  // namespace

std::unique_ptr<PhysicsBody> BuildBody(SceneObject& object) {
  std::vector<Collider*> colliders = EnabledColliders(object);
  colliders.erase(
      std::remove_if(colliders.begin(), colliders.end(), [](Collider* c) { return !IsUsable(c); }),
      colliders.end());
  if (colliders.empty()) return nullptr;

  auto body = std::make_unique<PhysicsBody>();
  body->owner = &object;
  body->scale = object.GetTransform().LossyScale();
  Rigidbody* rb = object.GetComponent<Rigidbody>();
  if (rb && rb->IsActiveAndEnabled()) {
    body->rigidbody = rb;
    body->motion = rb->IsKinematic() ? Motion::kKinematic : Motion::kDynamic;
  }
  // Only dynamic bodies are demoted; a kinematic one may keep a concave mesh. Doing this before
  // the centre of mass is computed leaves the demoted body unshifted.
  if (body->motion == Motion::kDynamic &&
      std::any_of(colliders.begin(), colliders.end(), IsConcave)) {
    log::Error("physics: \"{}\" has a non-convex mesh collider and a rigid body; kept static",
               object.Name());
    body->motion = Motion::kStatic;
  }

  if (body->motion == Motion::kDynamic) {
    double total = 0;
    glm::dvec3 moment(0.0);
    for (const Collider* c : colliders) {
      double v;
      vec3 centroid;
      MassProperties(c, body->scale, v, centroid);
      total += v;
      // Centroids are weighted by volume: volume 2 at x = 0 and volume 1 at x = 3 give a centre at
      // x = 1, so the two shapes end up at -1 and 2.
      moment += v * glm::dvec3(centroid);
    }
    // With no volume at all, as when one scale axis is 0, the division is skipped and the centre
    // keeps its default.
    if (total > 0) body->centerOfMass = vec3(moment / total);
  }

  std::vector<Child> children;
  for (const Collider* c : colliders) {
    children.push_back(MakeShape(*body, c, -body->centerOfMass));
    // Appended in step with children, so index i here matches child i of the compound.
    body->colliders.emplace_back(const_cast<Collider*>(c));
  }
  btCollisionShape* root = children[0].shape;
  // A Bullet body takes one root shape with no offset of its own, so several shapes or a displaced
  // box need a compound. A lone box on a dynamic body is its own centre of mass, so its offset
  // cancels out.
  if (children.size() > 1 || !children[0].origin.isZero()) {
    auto compound = std::make_unique<btCompoundShape>();
    for (const Child& ch : children) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(ch.origin);
      compound->addChildShape(t, ch.shape);
    }
    body->shapes.push_back(std::move(compound));
    root = body->shapes.back().get();
    body->compound = true;
  }

  const bool dynamic = body->motion == Motion::kDynamic;
  // Bullet treats mass 0 as immovable, so a dynamic body gets at least a tiny mass and the others
  // get exactly 0.
  const btScalar mass = dynamic ? std::max(rb->Mass(), 1e-4f) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) root->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, root, inertia);
  body->body = std::make_unique<btRigidBody>(info);
  btRigidBody& b = *body->body;
  if (body->motion == Motion::kKinematic) {
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body is moved from outside the simulation, so it must not fall asleep.
    b.setActivationState(DISABLE_DEACTIVATION);
  }
  if (dynamic) {
    // Bullet reads this flag when the body is added to a world, so it has to be set before that.
    if (!rb->UseGravity()) b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Thin slices fall fast relative to their thickness: sweep them between steps.
    btVector3 lo, hi;
    root->getAabb(btTransform::getIdentity(), lo, hi);
    const btScalar thickness = (hi - lo).minAxis() >= 0 ? (hi - lo)[(hi - lo).minAxis()] : 0;
    // A body 0.1 thick is swept once it moves more than 0.05 in a step, using a sphere of radius
    // 0.02 that fits inside it.
    b.setCcdMotionThreshold(0.5f * thickness);
    b.setCcdSweptSphereRadius(0.2f * thickness);
  }
  return body;
}

}  // namespace engine
