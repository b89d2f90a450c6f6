#include "engine/physics/physics.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/mesh/builders.h"
#include "engine/mesh/measure.h"
#include "engine/mesh/slicer.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : fruitLayer(world.GetLayers().Define("Fruit")) {}

  SceneObject& Box(const char* name, vec3 position, vec3 size, int layer = 0) {
    SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.SetLayer(layer);
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
  }
  SceneObject& MeshObject(const char* name, std::shared_ptr<const Mesh> mesh, bool convex,
                          vec3 position, int layer = 0) {
    SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.SetLayer(layer);
    auto& c = o.AddComponent<MeshCollider>();
    c.SetSharedMesh(std::move(mesh));
    c.SetConvex(convex);
    return o;
  }
  RaycastHit Down(vec3 from, LayerMask mask, float distance = 5.0f) {
    return world.System<PhysicsSystem>().BoxCast(from, vec3(0.1f, 0.05f, 0.1f), kNoRotation,
                                                 vec3(0, -1, 0), distance, mask);
  }

  World world;
  int fruitLayer;
};

TEST_F(PhysicsTest, BoxCastFindsTheClosestColliderOnTheMaskedLayers) {
  auto sphere = std::make_shared<const Mesh>(BuildSphere(0.5f, 24, 12));
  SceneObject& fruit = MeshObject("fruit", sphere, false, {0, 0, 0}, fruitLayer);
  SceneObject& shelf = Box("shelf", {0, 1.5f, 0}, {1, 0.2f, 1});  // above the fruit, Default
  const LayerMask fruitMask = world.GetLayers().GetMask({"Fruit"});

  RaycastHit hit = Down({0, 3, 0}, fruitMask);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.object.Get(), &fruit);
  EXPECT_EQ(hit.collider.Get(), fruit.GetComponent<MeshCollider>());
  EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
  EXPECT_GT(hit.normal.y, 0.9f);
  EXPECT_NEAR(hit.distance, 3.0f - 0.05f - 0.5f, 0.02f);

  hit = Down({0, 3, 0}, fruitMask | LayerMask{1});  // Default too: the shelf is in the way
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.object.Get(), &shelf);
  EXPECT_NEAR(hit.distance, 3.0f - 0.05f - 1.6f, 0.02f);

  EXPECT_FALSE(Down({0, 3, 0}, world.GetLayers().GetMask({"UI"})));
  EXPECT_FALSE(Down({0, 3, 0}, fruitMask, 2.0f)) << "beyond the maximum distance";
  EXPECT_FALSE(Down({2, 3, 0}, fruitMask)) << "beside the fruit";

  // A box that starts in contact finds that collider at distance 0 (a stroke cut off halfway).
  hit = Down({0, 0.5f, 0}, fruitMask);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.object.Get(), &fruit);
  EXPECT_LT(hit.distance, 1e-3f);

  // A static collider follows its transform; a layer change counts at once.
  fruit.GetTransform().SetPosition({2, 0, 0});
  EXPECT_TRUE(Down({2, 3, 0}, fruitMask));
  fruit.SetLayer(0);
  EXPECT_FALSE(Down({2, 3, 0}, fruitMask));
}

TEST_F(PhysicsTest, RemovedCollidersAndDestroyedObjectsAreNeverHit) {
  const LayerMask fruitMask = world.GetLayers().GetMask({"Fruit"});
  SceneObject& a = Box("a", {0, 0, 0}, {1, 1, 1}, fruitLayer);
  SceneObject& b = Box("b", {0, -2, 0}, {1, 1, 1}, fruitLayer);
  ASSERT_EQ(Down({0, 3, 0}, fruitMask).object.Get(), &a);

  world.Destroy(*a.GetComponent<BoxCollider>());  // removed at the end of the frame
  EXPECT_EQ(Down({0, 3, 0}, fruitMask).object.Get(), &b) << "a collider being destroyed is gone";
  world.Frame(kFrame);
  EXPECT_EQ(Down({0, 3, 0}, fruitMask).object.Get(), &b);

  const Ref<SceneObject> bRef = b;
  world.Destroy(b);
  world.Frame(kFrame);
  EXPECT_FALSE(bRef);
  EXPECT_FALSE(Down({0, 3, 0}, fruitMask));

  SceneObject& c = Box("c", {0, 0, 0}, {1, 1, 1}, fruitLayer);
  c.SetActive(false);
  EXPECT_FALSE(Down({0, 3, 0}, fruitMask));
  c.SetActive(true);
  EXPECT_TRUE(Down({0, 3, 0}, fruitMask));
  EXPECT_EQ(world.System<PhysicsSystem>().BodyCount(), 1u);
}

TEST_F(PhysicsTest, ImpulsesMoveBodiesAndGravityPullsThem) {
  SceneObject& floating = Box("floating", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
  auto& rb = floating.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetMass(2.0f);
  rb.AddForce({0, 0, -1}, ForceMode::kImpulse);  // before the body exists: kept for the step
  SceneObject& falling = Box("falling", {5, 0, 0}, {0.2f, 0.2f, 0.2f});
  falling.AddComponent<Rigidbody>();

  for (int i = 0; i < 30; ++i) world.Frame(kFrame);
  EXPECT_NEAR(rb.Velocity().z, -0.5f, 1e-4f);
  EXPECT_NEAR(floating.GetTransform().Position().z, -0.25f, 0.01f);
  EXPECT_NEAR(floating.GetTransform().Position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(falling.GetTransform().Position().y, -0.5f * 9.81f * 0.25f, 0.05f);

  // Removing the rigid body mid-flight leaves a static collider where the body was.
  world.Destroy(rb);
  world.Frame(kFrame);
  const vec3 stopped = floating.GetTransform().Position();
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);
  EXPECT_EQ(floating.GetTransform().Position(), stopped);
  EXPECT_EQ(world.System<PhysicsSystem>().BodyCount(), 2u);
}

TEST_F(PhysicsTest, ConvexSliceDroppedOnABoardComesToRestOnIt) {
  // A slab cut out of a fruit by two strokes, in the fruit's local space: its centre of mass is
  // away from its origin, as in play.
  const Mesh fruit = BuildEllipsoid({0.6f, 0.6f, 1.0f}, 32, 16);
  auto first = SliceMesh(fruit, mat4(1.0f), {{0, 0, 0.3f}, {0, 0, 1}}, {}, nullptr);
  ASSERT_TRUE(first);
  auto second = SliceMesh(first->lower, mat4(1.0f), {{0, 0, 0.2f}, {0, 0, 1}}, {}, nullptr);
  ASSERT_TRUE(second);
  auto slice = std::make_shared<const Mesh>(std::move(second->upper));

  Box("board", {0, -0.1f, 0}, {4, 0.2f, 4});
  SceneObject& piece = MeshObject("slice", slice, true, {0, 0.8f, 0});
  piece.GetTransform().SetEulerAngles({70, 0, 0});
  auto& rb = piece.AddComponent<Rigidbody>();
  rb.AddForce({0, 0, -0.5f}, ForceMode::kImpulse);

  for (int i = 0; i < 240; ++i) world.Frame(kFrame);
  EXPECT_LT(glm::length(rb.Velocity()), 0.05f);
  const mat4& m = piece.GetTransform().LocalToWorld();
  float lowest = 1e9f, highest = -1e9f;
  for (vec3 p : slice->positions) {
    lowest = std::min(lowest, vec3(m * vec4(p, 1)).y);
    highest = std::max(highest, vec3(m * vec4(p, 1)).y);
  }
  EXPECT_GT(lowest, -0.02f) << "sank into the board";
  EXPECT_LT(lowest, 0.03f) << "not resting on the board";
  EXPECT_LT(highest, 0.2f) << "not lying flat";
  const vec3 at = piece.GetTransform().TransformPoint(VolumeCentroid(*slice));
  EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), 2.0f) << "left the board";
}

TEST_F(PhysicsTest, AFreshSliceTipsOverAwayFromTheRestOfTheFruit) {
  // As a stroke leaves them: the rest of the fruit static and concave, the slice convex and
  // dynamic, touching it along the cut, pushed away from the blade.
  const Mesh fruit = BuildEllipsoid({0.5f, 0.5f, 1.0f}, 32, 16);
  const mat4 place = glm::translate(mat4(1.0f), vec3(0, 0.5f, 0));
  auto cut = SliceMesh(fruit, place, {{0, 0.5f, -0.7f}, {0, 0, 1}}, {}, nullptr);
  ASSERT_TRUE(cut);
  Box("board", {0, -0.1f, 0}, {4, 0.2f, 4});
  MeshObject("rest", std::make_shared<const Mesh>(std::move(cut->upper)), false, {0, 0.5f, 0},
             fruitLayer);
  auto slice = std::make_shared<const Mesh>(std::move(cut->lower));
  SceneObject& piece = MeshObject("slice", slice, true, {0, 0.5f, 0});
  auto& rb = piece.AddComponent<Rigidbody>();
  rb.AddForce({0, 0, -1}, ForceMode::kImpulse);
  float fastest = 0;
  for (int i = 0; i < 180; ++i) {
    world.Frame(kFrame);
    fastest = std::max(fastest, glm::length(rb.Velocity()));
  }
  EXPECT_LT(fastest, 4.0f) << "pushed out of the rest of the fruit";
  const vec3 at = piece.GetTransform().TransformPoint(VolumeCentroid(*slice));
  EXPECT_LT(at.z, -0.8f) << "did not move away from the blade";
  EXPECT_GT(at.y, -0.01f);
}

TEST_F(PhysicsTest, ABodyFrozenWhereItLiesLeavesItsNeighboursWhereTheyLie) {
  // Two thin slabs resting side by side on a board, touching; one is frozen (turned
  // kinematic) where it lies. The other must not be pushed: a frozen body has not moved.
  auto slab = std::make_shared<const Mesh>(BuildBox({0.004f, 0.1f, 0.1f}, nullptr));
  Box("board", {0, -0.1f, 0}, {2, 0.2f, 2});
  SceneObject& a = MeshObject("a", slab, true, {0.3f, 0.05f, 0.4f});
  SceneObject& b = MeshObject("b", slab, true, {0.304f, 0.05f, 0.4f});
  auto& ra = a.AddComponent<Rigidbody>();
  auto& rb = b.AddComponent<Rigidbody>();
  for (int i = 0; i < 60; ++i) world.Frame(kFrame);
  const vec3 bAt = b.GetTransform().Position();
  ra.SetKinematic(true);
  float fastest = 0;
  for (int i = 0; i < 60; ++i) {
    world.Frame(kFrame);
    fastest = std::max(fastest, glm::length(rb.Velocity()));
  }
  EXPECT_LT(fastest, 0.05f) << "the frozen body pushed its neighbour";
  EXPECT_LT(glm::length(b.GetTransform().Position() - bAt), 0.002f);
}

TEST_F(PhysicsTest, ThinHullsRestAtTheirThicknessAndIgnoredPairsPassThrough) {
  // Slabs 3 mm thin stacked flat: each rests on the one below, about its thickness apart (a
  // margin around each would hold them a centimetre or two apart; overlaps would throw them).
  auto thin = std::make_shared<const Mesh>(BuildBox({0.1f, 0.003f, 0.1f}, nullptr));
  Box("board", {0, -0.1f, 0}, {2, 0.2f, 2});
  std::vector<SceneObject*> stack;
  for (int i = 0; i < 3; ++i) {
    SceneObject& s = MeshObject("slab", thin, true, {0, 0.0015f + 0.003f * i, 0});
    s.AddComponent<Rigidbody>();
    stack.push_back(&s);
  }
  // A slab that ignores the board falls through it, and only through it.
  SceneObject& ghost = MeshObject("ghost", thin, true, {0.5f, 0.0015f, 0.5f});
  ghost.AddComponent<Rigidbody>();
  world.System<PhysicsSystem>().IgnoreCollision(ghost, *world.Find("board"));
  for (int i = 0; i < 90; ++i) world.Frame(kFrame);
  float below = 0.0f;  // the board's top, then the centre of the slab below
  for (int i = 0; i < 3; ++i) {
    const float y = stack[i]->GetTransform().Position().y;
    const float apart = y - below - (i == 0 ? 0.0015f : 0.003f);
    EXPECT_GT(apart, -0.0015f) << "slab " << i << " sank into what it rests on";
    EXPECT_LT(apart, 0.001f) << "slab " << i << " floats above what it rests on";
    EXPECT_LT(std::abs(stack[i]->GetTransform().Position().x), 0.01f) << "slab " << i << " thrown";
    below = y;
  }
  EXPECT_LT(ghost.GetTransform().Position().y, -0.5f);
}

TEST_F(PhysicsTest, IgnoredPairsGoWithTheirObjectsHoweverTheyGo) {
  // A slice that loses its collider before it is destroyed, one destroyed with its collider,
  // and a live one: once the next pair is added only the live pairs are held (the pairs of dead
  // objects would pile up over hours of chopping otherwise).
  PhysicsSystem& physics = world.System<PhysicsSystem>();
  SceneObject& rest = Box("rest", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
  SceneObject& bare = Box("bare", {1, 0, 0}, {0.1f, 0.1f, 0.1f});
  SceneObject& whole = Box("whole", {2, 0, 0}, {0.1f, 0.1f, 0.1f});
  SceneObject& live = Box("live", {3, 0, 0}, {0.1f, 0.1f, 0.1f});
  for (SceneObject* o : {&bare, &whole, &live}) physics.IgnoreCollision(*o, rest);
  world.Frame(kFrame);
  ASSERT_EQ(physics.IgnoredPairsHeld(), 3u);
  world.Destroy(*bare.GetComponent<BoxCollider>());
  world.Frame(kFrame);
  world.Destroy(bare);
  world.Destroy(whole);
  world.Frame(kFrame);
  SceneObject& next = Box("next", {4, 0, 0}, {0.1f, 0.1f, 0.1f});
  physics.IgnoreCollision(next, rest);
  EXPECT_EQ(physics.IgnoredPairsHeld(), 2u);
}

TEST_F(PhysicsTest, FramesAFractionLongerThanTheStepTakeOneStepEach) {
  // 60 frames of 1/58 s are 1.034 s of game time: 62 steps of 1/60 s, not 120.
  Box("board", {0, -0.1f, 0}, {2, 0.2f, 2});
  auto& physics = world.System<PhysicsSystem>();
  const std::int64_t before = physics.StepsTaken();
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 58.0f);
  EXPECT_EQ(physics.StepsTaken() - before, 62);
  // Fixed 1/60 s frames step once each.
  const std::int64_t fixed = physics.StepsTaken();
  for (int i = 0; i < 600; ++i) world.Frame(kFrame);
  EXPECT_EQ(physics.StepsTaken() - fixed, 600);
}

}  // namespace
