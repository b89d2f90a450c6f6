// The box sweep against a concave mesh passes over triangles it cannot reach first; its answer
// must be Bullet's own walk over every triangle, to the bit: the knife's slice check decides
// where the juice and the gain show, and a seeded game must play the same.

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "engine/mesh/builders.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Bullet's plain concave mesh, walked triangle by triangle in every query.
struct WalkedMesh : btTriangleMeshShape {
  explicit WalkedMesh(btStridingMeshInterface* mesh) : btTriangleMeshShape(mesh) {
    m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
  }
  const char* getName() const override { return "WalkedMesh"; }
};

struct Reference {
  explicit Reference(const Mesh& mesh, vec3 position, quat rotation) {
    for (vec3 p : mesh.positions) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    for (const SubMesh& s : mesh.subMeshes)
      for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) indices.push_back(static_cast<int>(s.indices[i + k]));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    arrays.addIndexedMesh(part, PHY_INTEGER);
    shape = std::make_unique<WalkedMesh>(&arrays);
    object.setCollisionShape(shape.get());
    object.setWorldTransform(
        btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                    btVector3(position.x, position.y, position.z)));
    world.addCollisionObject(&object);
    world.updateAabbs();
  }
  ~Reference() { world.removeCollisionObject(&object); }

  btCollisionWorld::ClosestConvexResultCallback Sweep(vec3 from, vec3 half, quat rotation, vec3 dir,
                                                      float distance) {
    btBoxShape box(btVector3(half.x, half.y, half.z));
    box.setMargin(0.0f);
    const btQuaternion r(rotation.x, rotation.y, rotation.z, rotation.w);
    const vec3 to = from + dir * distance;
    const btTransform a(r, btVector3(from.x, from.y, from.z)), b(r, btVector3(to.x, to.y, to.z));
    btCollisionWorld::ClosestConvexResultCallback result(a.getOrigin(), b.getOrigin());
    world.convexSweepTest(&box, a, b, result);
    return result;
  }

  std::vector<btScalar> vertices;
  std::vector<int> indices;
  btTriangleIndexVertexArray arrays;
  std::unique_ptr<WalkedMesh> shape;
  btCollisionObject object;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
};

TEST(BoxSweep, AgainstAConcaveMeshIsBulletsWalkOverEveryTriangle) {
  // A fruit-like body of many small triangles, tilted, and a knife-like thin box swept over it
  // along and across, straight down, at a slant and from the side.
  const Mesh fruit = BuildEllipsoid(vec3(0.035f, 0.03f, 0.12f), 48, 24);
  const vec3 at(0.01f, 0.05f, -0.02f);
  const quat tilt = glm::angleAxis(0.3f, glm::normalize(vec3(1, 0.2f, 0.4f)));
  World world;
  SceneObject& o = world.CreateObject("fruit");
  o.GetTransform().SetPosition(at);
  o.GetTransform().SetRotation(tilt);
  auto& collider = o.AddComponent<MeshCollider>();
  collider.SetSharedMesh(std::make_shared<const Mesh>(fruit));
  collider.SetConvex(false);
  // The body stands where the transform says, read back as the engine reads it.
  Reference reference(fruit, o.GetTransform().Position(), o.GetTransform().Rotation());

  const vec3 half(0.16f, 0.005f, 0.008f);
  const quat upright(1, 0, 0, 0);
  const quat turned = glm::angleAxis(0.5f, vec3(0, 0, 1));
  int hits = 0;
  for (float z = -0.14f; z <= 0.14f; z += 0.02f)
    for (const auto& [rotation, dir] : {std::pair{upright, vec3(0, -1, 0)},
                                        std::pair{turned, glm::normalize(vec3(0.3f, -1, 0.1f))},
                                        std::pair{upright, vec3(-1, 0, 0)}}) {
      SCOPED_TRACE(testing::Message() << "z " << z << " dir " << dir.x << " " << dir.y);
      const vec3 from = dir.y < 0 ? vec3(0.02f, 0.27f, z) : vec3(0.4f, 0.06f, z);
      const RaycastHit hit =
          world.System<PhysicsSystem>().BoxCast(from, half, rotation, dir, 2.0f, ~LayerMask{0});
      const auto expected = reference.Sweep(from, half, rotation, dir, 2.0f);
      ASSERT_EQ(static_cast<bool>(hit), expected.hasHit());
      if (!hit) continue;
      ++hits;
      EXPECT_EQ(hit.distance, expected.m_closestHitFraction * 2.0f);
      EXPECT_EQ(hit.point.x, expected.m_hitPointWorld.x());
      EXPECT_EQ(hit.point.y, expected.m_hitPointWorld.y());
      EXPECT_EQ(hit.point.z, expected.m_hitPointWorld.z());
      EXPECT_EQ(hit.normal.y, expected.m_hitNormalWorld.y());
    }
  EXPECT_GT(hits, 20) << "the sweeps should mostly meet the fruit";
}

}  // namespace
