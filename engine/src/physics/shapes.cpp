// Shapes of bodies: one Bullet shape per enabled collider, with the object's world scale baked
// in and, for dynamic bodies, shifted so that the body's origin is its centre of mass.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/mesh/measure.h"
#include "engine/platform/log.h"
#include "physics/internal/bullet_world.h"

namespace engine {
namespace {

/// A convex hull is shrunk by its margin and the margin put back around it, so that the shape
/// is the hull itself: neighbours cut from one fruit touch without overlapping. Thin hulls (a
/// slice of a few millimetres) get a margin of at most an eighth of their thickness.
constexpr float kHullMargin = 0.01f;
constexpr float kShrinkClamp = 0.25f;     // of the distance of the closest face to the centre
constexpr float kSmallestMargin = 1e-4f;  // where the hull is too flat to be shrunk
/// A convex hull's cost in every contact test grows with its points; larger hulls are reduced to
/// their extreme points in this many fixed directions (an inner approximation).
constexpr int kHullDirections = 64;

/// Directions spread evenly over the sphere (a Fibonacci lattice), computed once.
const std::vector<btVector3>& HullDirections() {
  static const std::vector<btVector3> dirs = [] {
    std::vector<btVector3> d;
    const double golden = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < kHullDirections; ++i) {
      const double y = 1.0 - 2.0 * (i + 0.5) / kHullDirections;
      const double r = std::sqrt(1.0 - y * y), a = golden * i;
      d.emplace_back(static_cast<btScalar>(r * std::cos(a)), static_cast<btScalar>(y),
                     static_cast<btScalar>(r * std::sin(a)));
    }
    return d;
  }();
  return dirs;
}

/// The hull of `points` (the mesh's vertices in the body frame), shrunk by its margin and
/// reduced when large.
std::unique_ptr<btConvexHullShape> MakeHull(const std::vector<btVector3>& points) {
  btConvexHullComputer computer;
  const btScalar shrunk =
      points.size() < 4
          ? 0
          : computer.compute(points[0].m_floats, sizeof(btVector3), static_cast<int>(points.size()),
                             kHullMargin, kShrinkClamp);
  const bool useShrunk = shrunk > kSmallestMargin && computer.vertices.size() >= 4;
  auto hull = std::make_unique<btConvexHullShape>();
  if (useShrunk)
    for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
  else
    for (const btVector3& p : points) hull->addPoint(p, false);
  hull->setMargin(useShrunk ? shrunk : kSmallestMargin);
  hull->recalcLocalAabb();
  if (!useShrunk) hull->optimizeConvexHull();  // the shrunk points are the hull's already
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
  std::sort(keep.begin(), keep.end());
  keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
  auto reduced = std::make_unique<btConvexHullShape>();
  for (int i : keep) reduced->addPoint(pts[i], false);
  reduced->setMargin(hull->getMargin());
  reduced->recalcLocalAabb();
  return reduced;
}

/// The triangles of a concave mesh, tested one by one within the box of each query. A bounding
/// volume tree over them would cost more to build than it saves: every cut of a fruit makes a new
/// mesh for the rest of it, which then meets a few box sweeps and no moving body.
class PlainTriangleMeshShape : public btTriangleMeshShape {
 public:
  explicit PlainTriangleMeshShape(btStridingMeshInterface* mesh) : btTriangleMeshShape(mesh) {
    // Bullet takes TRIANGLE_MESH_SHAPE_PROXYTYPE for its tree shape (and the custom concave type
    // for a distance field); this otherwise unused concave type goes through the generic
    // triangle walk in contacts, ray tests and sweeps.
    m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
  }
  const char* getName() const override { return "PlainTriangleMesh"; }

  /// A sweep (btTriangleConvexcastCallback) gets Bullet's own answer, triangle by triangle in
  /// Bullet's order, but the triangles the swept shape cannot reach before the best hit found
  /// are passed over (see SweepTriangles). Every other query walks all triangles in the box.
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    if (auto* sweep = dynamic_cast<btTriangleConvexcastCallback*>(callback))
      SweepTriangles(*sweep, aabbMin, aabbMax);
    else
      btTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
  }

 private:
  struct Candidate {
    btVector3 corners[3];
    int part, index;
    btScalar reach;  // a lower bound of the fraction at which the sweep can touch it
  };

  // Bullet's convex cast advances by the gap between the shapes over the speed towards the
  // closest feature, never faster than the whole sweep's length, and stops once the gap is
  // under a millimetre. So a triangle whose gap along the sweep (a lower bound of the distance)
  // is g cannot be hit before (g - 1 mm - margins) / length. The triangles are cast nearest
  // first until the next one cannot beat the best fraction found; then those that reached the
  // best are handed to the callback in Bullet's order. The callback so reports the same
  // triangle, point and normal as a walk over every triangle.
  void SweepTriangles(btTriangleConvexcastCallback& sweep, const btVector3& aabbMin,
                      const btVector3& aabbMax) const {
    const btVector3 move = sweep.m_convexShapeTo.getOrigin() - sweep.m_convexShapeFrom.getOrigin();
    const btScalar length = move.length();
    if (!(length > 0) || sweep.m_convexShapeFrom.getBasis() != sweep.m_convexShapeTo.getBasis()) {
      btTriangleMeshShape::processAllTriangles(&sweep, aabbMin, aabbMax);  // turning: no bound
      return;
    }
    const btVector3 dir = move / length;
    // The shape's farthest point along the sweep at the start, and the sweep in the mesh frame.
    const btMatrix3x3& basis = sweep.m_convexShapeFrom.getBasis();
    const btScalar front = (sweep.m_convexShapeFrom(sweep.m_convexShape->localGetSupportingVertex(
                                basis.transpose() * dir)))
                               .dot(dir);
    const btVector3 dirLocal = sweep.m_triangleToWorld.getBasis().transpose() * dir;
    const btScalar offset = sweep.m_triangleToWorld.getOrigin().dot(dir) - front;
    // Bullet's stopping distance, half a millimetre more for GJK's own tolerance, the margins.
    const btScalar slack = btScalar(0.0015) + sweep.m_triangleCollisionMargin +
                           sweep.m_convexShape->getMargin() + btFabs(sweep.m_allowedPenetration);

    struct Collect : btInternalTriangleIndexCallback {
      std::vector<Candidate>* out;
      btVector3 lo, hi, dirLocal;
      btScalar offset, slack, length;
      void internalProcessTriangleIndex(btVector3* t, int part, int index) override {
        if (!TestTriangleAgainstAabb2(t, lo, hi)) return;  // Bullet's own filter
        const btScalar gap =
            btMin(btMin(t[0].dot(dirLocal), t[1].dot(dirLocal)), t[2].dot(dirLocal)) + offset;
        out->push_back({{t[0], t[1], t[2]}, part, index, (gap - slack) / length});
      }
    } collect;
    std::vector<Candidate> candidates;
    collect.out = &candidates;
    collect.lo = aabbMin;
    collect.hi = aabbMax;
    collect.dirLocal = dirLocal;
    collect.offset = offset;
    collect.slack = slack;
    collect.length = length;
    m_meshInterface->InternalProcessAllTriangles(&collect, aabbMin, aabbMax);
    if (candidates.empty()) return;

    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return candidates[x].reach < candidates[y].reach;
    });
    btScalar best = BT_LARGE_FLOAT;
    std::vector<btScalar> fraction(candidates.size(), BT_LARGE_FLOAT);
    for (std::size_t i : order) {
      if (candidates[i].reach > best) break;
      if (const std::optional<btScalar> f = Cast(sweep, candidates[i])) {
        fraction[i] = *f;
        best = std::min(best, *f);
      }
    }
    if (best == BT_LARGE_FLOAT) return;
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if (fraction[i] == best)
        sweep.processTriangle(candidates[i].corners, candidates[i].part, candidates[i].index);
  }

  // What processTriangle computes for one triangle, without reporting it: the fraction it would
  // report, if any.
  static std::optional<btScalar> Cast(const btTriangleConvexcastCallback& sweep,
                                      const Candidate& c) {
    btTriangleShape triangle(c.corners[0], c.corners[1], c.corners[2]);
    triangle.setMargin(sweep.m_triangleCollisionMargin);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btContinuousConvexCollision caster(sweep.m_convexShape, &triangle, &simplex, &penetration);
    btConvexCast::CastResult result;
    result.m_fraction = btScalar(1.);
    result.m_allowedPenetration = sweep.m_allowedPenetration;
    if (!caster.calcTimeOfImpact(sweep.m_convexShapeFrom, sweep.m_convexShapeTo,
                                 sweep.m_triangleToWorld, sweep.m_triangleToWorld, result) ||
        result.m_normal.length2() <= btScalar(0.0001) || result.m_fraction >= sweep.m_hitFraction)
      return std::nullopt;
    return result.m_fraction;
  }
};

std::vector<Collider*> EnabledColliders(const SceneObject& object) {
  std::vector<Collider*> out;
  for (const auto& c : object.Components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (collider && !collider->IsDestroyPending() && collider->IsActiveAndEnabled())
      out.push_back(collider);
  }
  return out;
}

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
  const double s = std::abs(static_cast<double>(scale.x) * scale.y * scale.z);
  if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
    const vec3 size = glm::abs(box->Size());
    volume = s * size.x * size.y * size.z;
    centroid = box->Center() * scale;
  } else {
    const Mesh& mesh = *static_cast<const MeshCollider*>(c)->SharedMesh();
    volume = s * std::abs(SignedVolume(mesh));
    centroid = VolumeCentroid(mesh) * scale;
  }
}

struct Child {
  btCollisionShape* shape;
  btVector3 origin;
};

Child MakeShape(PhysicsBody& body, const Collider* c, vec3 offset) {
  const vec3 scale = body.scale;
  if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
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
    body.shapes.push_back(std::move(hull));
    return {body.shapes.back().get(), btVector3(0, 0, 0)};
  }
  // A new mesh for the rest of a fruit at every cut: its arrays are filled in one pass and its
  // box is known from it (Bullet would otherwise walk every triangle six times to find it).
  auto triangles = std::make_unique<TriangleArrays>();
  vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  triangles->vertices.reserve(mesh.positions.size() * 3);
  for (vec3 p : mesh.positions) {
    const vec3 q = p * scale + offset;
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
    triangles->vertices.insert(triangles->vertices.end(), {q.x, q.y, q.z});
  }
  for (const SubMesh& s : mesh.subMeshes)
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3)
      for (std::size_t k = 0; k < 3; ++k)
        triangles->indices.push_back(static_cast<int>(s.indices[i + k]));
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(triangles->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(mesh.positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(triangles->vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  triangles->addIndexedMesh(part, PHY_INTEGER);
  triangles->setPremadeAabb(ToBt(lo), ToBt(hi));
  body.shapes.push_back(std::make_unique<PlainTriangleMeshShape>(triangles.get()));
  body.triangles.push_back(std::move(triangles));
  return {body.shapes.back().get(), btVector3(0, 0, 0)};
}

/// The shapes of `colliders` for `body` (its scale and centre of mass set); returns the root.
btCollisionShape* MakeShapes(PhysicsBody& body, const std::vector<Collider*>& colliders) {
  std::vector<Child> children;
  for (const Collider* c : colliders) {
    children.push_back(MakeShape(body, c, -body.centerOfMass));
    body.colliders.emplace_back(const_cast<Collider*>(c));
  }
  if (children.size() == 1 && children[0].origin.isZero()) return children[0].shape;
  auto compound = std::make_unique<btCompoundShape>();
  for (const Child& ch : children) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(ch.origin);
    compound->addChildShape(t, ch.shape);
  }
  body.shapes.push_back(std::move(compound));
  body.compound = true;
  return body.shapes.back().get();
}

/// True when `previous` was built from exactly `colliders` at `scale` with centre of mass `com`.
bool Fits(const PhysicsBody& previous, const std::vector<Collider*>& colliders, vec3 scale,
          vec3 com) {
  if (previous.scale != scale || previous.centerOfMass != com || previous.shapes.empty() ||
      previous.colliders.size() != colliders.size())
    return false;
  for (std::size_t i = 0; i < colliders.size(); ++i)
    if (previous.colliders[i].Get() != colliders[i]) return false;
  return true;
}

}  // namespace

std::unique_ptr<PhysicsBody> BuildBody(SceneObject& object, PhysicsBody* previous) {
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
  if (body->motion == Motion::kDynamic &&
      std::any_of(colliders.begin(), colliders.end(), IsConcave)) {
    log::Error("physics: \"{}\" has a non-convex mesh collider and a rigid body; kept static",
               object.Name());
    body->motion = Motion::kStatic;
  }

  // Kinematic bodies keep the centre of mass too, so that freezing a body keeps its shapes.
  if (body->motion != Motion::kStatic) {
    double total = 0;
    glm::dvec3 moment(0.0);
    for (const Collider* c : colliders) {
      double v;
      vec3 centroid;
      MassProperties(c, body->scale, v, centroid);
      total += v;
      moment += v * glm::dvec3(centroid);
    }
    if (total > 0) body->centerOfMass = vec3(moment / total);
  } else if (colliders.size() == 1) {
    // A static body of one shape away from its origin (a board's box below its top) puts the
    // offset in the body's place, not in a compound around the shape: every contact test with
    // a compound walks its children first.
    if (const auto* box = dynamic_cast<const BoxCollider*>(colliders[0]))
      body->centerOfMass = box->Center() * body->scale;
  }

  btCollisionShape* root = nullptr;
  if (previous && Fits(*previous, colliders, body->scale, body->centerOfMass)) {
    body->colliders = std::move(previous->colliders);
    body->shapes = std::move(previous->shapes);
    body->triangles = std::move(previous->triangles);
    body->compound = previous->compound;
    root = body->shapes.back().get();
  } else {
    root = MakeShapes(*body, colliders);
  }

  const bool dynamic = body->motion == Motion::kDynamic;
  const btScalar mass = dynamic ? std::max(rb->Mass(), 1e-4f) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) root->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, root, inertia);
  body->body = std::make_unique<btRigidBody>(info);
  btRigidBody& b = *body->body;
  if (body->motion == Motion::kKinematic) {
    // A kinematic body that stays where it is goes to sleep like any other and costs nothing per
    // step (a pile of frozen slices); moving its transform wakes it (ReadTransforms).
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  if (dynamic) {
    if (!rb->UseGravity()) b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  }
  return body;
}

}  // namespace engine
