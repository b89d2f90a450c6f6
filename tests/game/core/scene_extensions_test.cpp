/*
 * Exercises the static scene helpers on small object trees built in a fresh world for each test:
 * lookup by name, path, tag or index, copying and reparenting, bounds, mesh merging, UI queries
 * and screen capture. The trees are shaped so that a wrong search order or a wrong coordinate
 * space changes the result. Several roots are moved, turned or scaled on purpose, because the
 * measured and merged results must not depend on that transform. UI queries and rendering need
 * something installed in the world first, so those tests also cover the state before that.
 */
#include "game/core/scene_extensions.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/mesh/builders.h"
#include "engine/mesh/measure.h"
#include "engine/mesh/mesh.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

using namespace game;

namespace {

// Carries no behaviour; it gives the typed lookups and copies a component type to ask for.
class Label : public engine::Component {};

class SceneExtensionsTest : public ::testing::Test {
 protected:
  engine::SceneObject& Child(engine::SceneObject& parent, const char* name) {
    return world.CreateObject(name, &parent.GetTransform());
  }
  engine::World world;
};

TEST_F(SceneExtensionsTest, FindInChildPrefersDirectChildrenThenSearchesInOrder) {
  engine::SceneObject& panel = world.CreateObject("Panel");
  engine::SceneObject& first = Child(panel, "First");
  engine::SceneObject& deepText = Child(first, "Text");
  engine::SceneObject& second = Child(panel, "Second");
  engine::SceneObject& icon = Child(Child(second, "Frame"), "Icon");
  icon.AddComponent<Label>();

  // The search goes below the direct children: this Text sits under First, two levels down.
  EXPECT_EQ(SceneExtensions::FindInChild(&panel, "Text"), &deepText);
  EXPECT_EQ(SceneExtensions::FindInChild(&panel, "Icon"), &icon);
  EXPECT_EQ(SceneExtensions::FindInChild(&panel, "Second/Frame/Icon"), &icon);
  EXPECT_EQ(SceneExtensions::FindInChild(&panel, "Panel"), nullptr) << "the start is not tested";
  EXPECT_EQ(SceneExtensions::FindInChild(static_cast<engine::SceneObject*>(nullptr), "Text"),
            nullptr);
  EXPECT_EQ(SceneExtensions::FindInChild<Label>(&panel, "Icon"), icon.GetComponent<Label>());
  // The name matches deepText, but that object has no Label, so the typed lookup gives null.
  EXPECT_EQ(SceneExtensions::FindInChild<Label>(&panel, "Text"), nullptr);

  engine::SceneObject& directText = Child(panel, "Text");
  // The new Text is the last child of panel, yet it wins over the deeper one that comes earlier in
  // the tree, because direct children are tried first.
  EXPECT_EQ(SceneExtensions::FindInChild(&panel, "Text"), &directText);

  deepText.SetTag("Gold");
  second.SetTag("Gold");
  // Tags get no such preference for direct children: deepText lies inside First, which comes
  // before Second, so it is found first although second is a direct child.
  EXPECT_EQ(SceneExtensions::FindInChildWithTag(&panel, "Gold"), &deepText);
  EXPECT_EQ(SceneExtensions::FindInChildWithTag(&panel, "None"), nullptr);

  EXPECT_EQ(SceneExtensions::GetChild(panel, 1), &second);
  // The panel now has three children, at indices 0 to 2, so 3 is just out of range and gives null.
  EXPECT_EQ(SceneExtensions::GetChild(panel, 3), nullptr);
}

TEST_F(SceneExtensionsTest, CopiesParentsAndDestruction) {
  engine::Template t{"Card", [](engine::SceneObject& r) { r.AddComponent<Label>(); }};
  // With false the copy carries the template's name; with true it must end up with a different
  // one.
  EXPECT_EQ(SceneExtensions::InstantiateSelf(t, false).Name(), "Card");
  EXPECT_NE(SceneExtensions::InstantiateSelf(t, true).Name(), "Card");
  Label* label = SceneExtensions::InstantiateSelf<Label>(t, false);
  ASSERT_NE(label, nullptr);

  engine::SceneObject& parent = world.CreateObject("Parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  engine::SceneObject& kept = world.CreateObject("Kept");
  kept.GetTransform().SetPosition({1, 2, 3});
  // Passing true keeps the world position, so under a parent at x = 10 the local x has to become
  // -9.
  SceneExtensions::SetParent(kept, &parent, true);
  EXPECT_EQ(kept.GetTransform().Position(), engine::vec3(1, 2, 3));
  engine::SceneObject& local = world.CreateObject("Local");
  local.GetTransform().SetPosition({1, 2, 3});
  // Passing false keeps the local position instead, so the parent's offset is added: 10 + 1 = 11.
  SceneExtensions::AddChild(parent, local, false);
  EXPECT_EQ(local.GetTransform().Position(), engine::vec3(11, 2, 3));

  SceneExtensions::DestroySelf(&label->Owner());
  SceneExtensions::DestroySelf(nullptr);
  // The label is still used after DestroySelf, which relies on destruction waiting for
  // FlushDestroyed; only then must the reference turn empty.
  engine::Ref<Label> ref(label);
  world.FlushDestroyed();
  EXPECT_FALSE(ref);
}

TEST_F(SceneExtensionsTest, BoundsAreMeasuredUntransformedAndTheTransformRestored) {
  auto cube = std::make_shared<engine::Mesh>();
  cube->bounds = {engine::vec3(0.0f), engine::vec3(0.5f)};
  engine::SceneObject& root = world.CreateObject("Fruit");
  root.GetTransform().SetPosition({5, 5, 5});
  root.GetTransform().SetLocalEulerAngles({0, 45, 0});
  root.GetTransform().SetLocalScale(engine::vec3(3.0f));
  root.AddComponent<engine::MeshRenderer>().mesh = cube;
  engine::SceneObject& side = Child(root, "Side");
  side.GetTransform().SetLocalPosition({2, 0, 0});
  side.AddComponent<engine::MeshRenderer>().mesh = cube;

  // In the root's unscaled, unrotated space the root's cube spans x from -0.5 to 0.5 and the side
  // cube from 1.5 to 2.5. Together that is -0.5 to 2.5 with its centre at 1; the scale of 3 or the
  // 45 degree turn would change these numbers.
  const engine::Bounds b = SceneExtensions::CaculateBounds(root);
  EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.Min().x, -0.5f, 1e-5f);
  EXPECT_NEAR(b.Max().x, 2.5f, 1e-5f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
  EXPECT_NEAR(root.GetTransform().Position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(root.GetTransform().LocalScale().x, 3.0f, 1e-5f);
  EXPECT_NEAR(root.GetTransform().LocalEulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(SceneExtensionsTest, UiQueriesDefaultToNoUiUntilInstalled) {
  engine::SceneObject& rect = world.CreateObject("Rect");
  engine::vec2 local(-1.0f);
  EXPECT_FALSE(SceneExtensions::ScreenPointToLocalPointInRectangle(rect.GetTransform(), {1, 1},
                                                                   nullptr, local));
  // Echoes the screen point back, so the result shows that the call reached the installed object.
  struct Hit : UiQueries {
    bool ScreenPointToLocalPointInRectangle(const engine::Transform&, engine::vec2 screenPoint,
                                            const engine::Camera*,
                                            engine::vec2& localPoint) const override {
      localPoint = screenPoint;
      return true;
    }
  };
  SceneExtensions::SetUiQueries(world, std::make_shared<Hit>());
  EXPECT_TRUE(SceneExtensions::ScreenPointToLocalPointInRectangle(rect.GetTransform(), {1, 2},
                                                                  nullptr, local));
  EXPECT_EQ(local, engine::vec2(1, 2));
}

TEST_F(SceneExtensionsTest, CombinedMeshIsInTheParentsSpaceWithEveryPartAndMaterial) {
  auto wood = std::make_shared<engine::Material>();
  auto steel = std::make_shared<engine::Material>();
  engine::SceneObject& root = world.CreateObject("Board");
  root.GetTransform().SetPosition({5, 5, 5});
  root.GetTransform().SetLocalEulerAngles({30, 45, 0});
  root.GetTransform().SetLocalScale(engine::vec3(2.0f));
  root.AddComponent<engine::MeshRenderer>().mesh =
      std::make_shared<engine::Mesh>(engine::BuildBox({1, 1, 1}, wood));
  // Holder has no mesh of its own, so the merge has to pass through it to reach the blade.
  engine::SceneObject& blade = Child(Child(root, "Holder"), "Blade");
  blade.GetTransform().SetLocalPosition({3, 0, 0});
  blade.GetTransform().SetLocalEulerAngles({0, 90, 0});  // its +x turns to −z
  auto bladeMesh = std::make_shared<engine::Mesh>(engine::BuildBox({2, 1, 1}, steel));
  blade.AddComponent<engine::MeshRenderer>().mesh = bladeMesh;

  const engine::Mesh m = SceneExtensions::GetMeshConbine(root);
  // Each box has 4 vertices on each of its 6 faces, 24 in total. The later checks index into both
  // parts, so the test stops here if the sizes are wrong.
  ASSERT_EQ(m.VertexCount(), 48u);
  ASSERT_EQ(m.subMeshes.size(), 2u);
  EXPECT_EQ(m.subMeshes[0].material, wood);
  EXPECT_EQ(m.subMeshes[1].material, steel);
  // The boxes have volumes 1 and 2. Had the root's scale of 2 been applied, the sum would be 8
  // times larger, 24 instead of 3.
  EXPECT_NEAR(engine::SignedVolume(m), 3.0, 1e-4);
  EXPECT_TRUE(engine::IsClosed(m));
  EXPECT_NEAR(glm::distance(m.bounds.Min(), engine::vec3(-0.5f, -0.5f, -1.0f)), 0.0f, 1e-5f);
  // The quarter turn lays the blade's length of 2 along z, from -1 to 1, and leaves a width of 1
  // around x = 3, so x ends at 3.5.
  EXPECT_NEAR(glm::distance(m.bounds.Max(), engine::vec3(3.5f, 0.5f, 1.0f)), 0.0f, 1e-5f);
  // The blade's +x face lands on the root's z = −1 plane, facing −z.
  int turned = 0;
  for (std::size_t i = 0; i < bladeMesh->positions.size(); ++i) {
    if (bladeMesh->normals[i] != engine::vec3(1, 0, 0)) continue;
    ++turned;
    // The root's 24 vertices come first in the merged mesh, so blade vertex i is found at 24 + i.
    EXPECT_NEAR(m.positions[24 + i].z, -1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(m.normals[24 + i], engine::vec3(0, 0, -1)), 0.0f, 1e-5f);
  }
  // Proves that the loop found the four corners of that face and did not pass by matching nothing.
  EXPECT_EQ(turned, 4);
  EXPECT_EQ(SceneExtensions::GetMeshConbine(world.CreateObject("Empty")).VertexCount(), 0u);
}

TEST_F(SceneExtensionsTest, CaptureScreenGivesNothingWithoutADrawingRenderer) {
  engine::SceneObject& camObj = world.CreateObject("Camera");
  const auto& cam = camObj.AddComponent<engine::Camera>();
  const engine::Rect r{{0, 0}, {64, 32}};
  // Records the log across both calls, since a missing picture must not be reported as an error.
  engine::log::Capture log;
  EXPECT_EQ(SceneExtensions::CaptureScreen(cam, r), nullptr) << "headless";
  engine::NullRenderer null;
  world.System<engine::RenderSystem>().SetRenderer(&null);
  EXPECT_EQ(SceneExtensions::CaptureScreen(cam, r), nullptr) << "a renderer that does not draw";
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
