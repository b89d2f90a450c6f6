// Soft shadows and motion smears: where the patch and the sheet lie, how they fade and grow,
// when they hide and go, and that a world that does not draw makes neither.

#include <gtest/gtest.h>

#include "engine/mesh/mesh.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_smear.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Cases give speeds in units per second and multiply by this for the distance per frame: 5.0f *
// kFrame moves the knife about 0.083 in one frame.
constexpr float kFrame = 1.0f / 60.0f;

class PieceFxTest : public ::testing::Test {
 protected:
  /// An object with a 0.2 × 0.1 × 0.4 box mesh (its bottom on its origin) at `at`.
  SceneObject& Piece(vec3 at) {
    // The patch is later looked up as "piece_Shadow", so this name is part of what the shadow test
    // relies on.
    SceneObject& o = world.CreateObject("piece");
    o.GetTransform().SetPosition(at);
    auto mesh = std::make_shared<Mesh>();
    // Only the bounds are filled in, with no submeshes, so Alpha() works on a patch or a sheet but
    // not on the piece itself.
    mesh->bounds = Bounds::FromMinMax({-0.1f, 0.0f, -0.2f}, {0.1f, 0.1f, 0.2f});
    o.AddComponent<MeshRenderer>().mesh = mesh;
    return o;
  }
  void Draws() { world.System<RenderSystem>().SetRenderer(&renderer); }
  static float Alpha(const SceneObject& o) {
    return o.GetComponent<MeshRenderer>()->mesh->subMeshes[0].material->color.w;
  }

  // Declared before the world, so it is destroyed after it: the render system holds a plain
  // pointer to it once Draws() has run.
  NullRenderer renderer;
  World world{3};
};

TEST_F(PieceFxTest, AShadowLiesUnderItsMeshOnTheGroundOrLowerAndPalesWithHeight) {
  Draws();
  SceneObject& piece = Piece({1.0f, 0.0f, 2.0f});
  auto& shadow = piece.AddComponent<BlobShadow>();
  shadow.ground = 0.0f;
  // Slants down towards negative x with no z part, so the patch must slide below x = 1 while z
  // stays at 2.
  shadow.light = glm::normalize(vec3(-1.0f, -1.0f, 0.0f));
  world.Frame(kFrame);
  SceneObject* patch = shadow.Patch();
  ASSERT_NE(patch, nullptr);
  ASSERT_EQ(patch->GetTransform().Parent(), nullptr)
      << "a root object: flat however the piece turns";
  const vec3 resting = patch->GetTransform().Position();
  EXPECT_NEAR(resting.y, 0.0f, 0.005f);
  EXPECT_LT(resting.x, 1.0f) << "pushed along the light";
  EXPECT_NEAR(resting.z, 2.0f, 1e-4f);
  EXPECT_NEAR(patch->GetTransform().LocalScale().z, 0.4f * shadow.spread, 1e-4f);
  EXPECT_NEAR(Alpha(*patch), shadow.strength, 1e-5f);

  // The box's bottom is its origin, so height is also the bottom's height. At 0.2 the patch stays
  // on the ground at 0; at -0.3 it follows the box down, leaving no gap to pale it.
  struct Case {
    const char* what;
    float height;
    float y;  // where the patch lies
    bool paler;
  } cases[] = {{"lifted", 0.2f, 0.0f, true}, {"fallen below the ground", -0.3f, -0.3f, false}};
  // The pointer from the first frame is used throughout, so the patch has to be moved and refaded
  // in place, not made anew.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    piece.GetTransform().SetPosition({1.0f, c.height, 2.0f});
    world.Frame(kFrame);
    EXPECT_NEAR(patch->GetTransform().Position().y, c.y, 0.005f);
    if (c.paler) {
      EXPECT_LT(Alpha(*patch), shadow.strength);
      EXPECT_GT(patch->GetTransform().LocalScale().z, 0.4f * shadow.spread) << "the penumbra grows";
    } else {
      EXPECT_NEAR(Alpha(*patch), shadow.strength, 1e-5f);
    }
  }

  piece.GetComponent<MeshRenderer>()->SetEnabled(false);
  world.Frame(kFrame);
  EXPECT_FALSE(patch->ActiveInHierarchy()) << "no mesh shows, no shadow";
  piece.GetComponent<MeshRenderer>()->SetEnabled(true);
  world.Frame(kFrame);
  EXPECT_TRUE(patch->ActiveInHierarchy());
  world.Destroy(piece);
  world.Frame(kFrame);
  // Searched by name because the patch pointer may dangle by now.
  EXPECT_EQ(world.Find("piece_Shadow"), nullptr) << "the patch goes with its object";
}

TEST_F(PieceFxTest, AWorldThatDoesNotDrawMakesNoPatchAndNoSheet) {
  SceneObject& piece = Piece({0.0f, 0.5f, 0.0f});
  auto& shadow = piece.AddComponent<BlobShadow>();
  auto& smear = piece.AddComponent<MotionSmear>();
  // Draws() is never called here. The first pass leaves the piece where it was made; the other
  // four drop it 0.1 a frame, 6 units per second.
  for (int i = 0; i < 5; ++i) {
    piece.GetTransform().SetPosition({0.0f, 0.5f - 0.1f * i, 0.0f});
    world.Frame(kFrame);
  }
  EXPECT_EQ(shadow.Patch(), nullptr);
  EXPECT_EQ(smear.Sheet(), nullptr);
  EXPECT_GT(smear.Strength(), 0.0f) << "the smear is still worked out";
}

TEST_F(PieceFxTest, AFastChopDownLeavesASmearAsLongAsItsTrailAndASlowOneNone) {
  Draws();
  SceneObject& knife = Piece({0.0f, 0.3f, 0.0f});
  auto& smear = knife.AddComponent<MotionSmear>();
  smear.from = -0.2f;
  smear.to = 0.1f;
  smear.top = 0.15f;
  struct Case {
    const char* what;
    float step;  // down, per frame
    bool shown;
  } cases[] = {{"slow", 0.25f * kFrame, false},
               {"fast", 5.0f * kFrame, true},
               {"up", -5.0f * kFrame, false}};
  // Going back to 0.3 is itself a move, upward after the slow and fast cases, so it gets its own
  // frame and only the second frame's step is judged. With "up" last, no reset is a fast drop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    knife.GetTransform().SetPosition({0.0f, 0.3f, 0.0f});
    world.Frame(kFrame);
    knife.GetTransform().SetPosition({0.0f, 0.3f - c.step, 0.0f});
    world.Frame(kFrame);
    SceneObject* sheet = smear.Sheet();
    if (!c.shown) {
      EXPECT_EQ(smear.Strength(), 0.0f);
      // The slow case runs before any smear has shown, so there may be no sheet yet; after the
      // fast case one exists and must be hidden.
      EXPECT_TRUE(!sheet || !sheet->ActiveInHierarchy());
      continue;
    }
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->ActiveInHierarchy());
    EXPECT_EQ(sheet->GetTransform().Parent(), &knife.GetTransform());
    EXPECT_NEAR(smear.Strength(), smear.strength, 1e-5f) << "past full speed";
    EXPECT_NEAR(sheet->GetTransform().LocalPosition().y, 0.15f, 1e-5f) << "from the spine up";
    // The trail acts as a time: 5 units per second times it gives the length, capped at maxLength.
    EXPECT_NEAR(sheet->GetTransform().LocalScale().y, std::min(smear.maxLength, 5.0f * smear.trail),
                1e-4f);
    // The width is the span between from and to: 0.1 - (-0.2) = 0.3.
    EXPECT_NEAR(sheet->GetTransform().LocalScale().x, 0.3f, 1e-5f);
    EXPECT_NEAR(Alpha(*sheet), smear.strength, 1e-5f);
  }
}

}  // namespace
