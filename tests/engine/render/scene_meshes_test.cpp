// The renderer's list of mesh renderers and lights: the same ones, in the same order, as a walk
// over every active object finds, through every kind of change, and not put in order again in
// a frame without a structural change.

#include "render/internal/scene_meshes.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// The walk the list replaces: active objects depth first, their live enabled components.
const Light* Reference(World& world, std::vector<const MeshRenderer*>& out) {
  // Emptied first because the test passes the same vector in after every change; without this,
  // renderers from earlier rows would pile up.
  out.clear();
  const Light* light = nullptr;
  std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
    // ActiveSelf is enough here: the walk comes down from the roots and stops at an inactive
    // object, so nothing below one is ever visited.
    if (!o.ActiveSelf()) return;
    for (const auto& c : o.Components()) {
      if (c->IsDestroyPending() || !c->Enabled()) continue;
      // The first light in walk order wins and later ones are ignored, while renderers are all
      // gathered.
      if (auto* l = dynamic_cast<const Light*>(c.get()); l && !light) light = l;
      if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) out.push_back(mr);
    }
    for (Transform* t : o.GetTransform().Children()) visit(t->Owner());
  };
  for (SceneObject* root : world.Roots()) visit(*root);
  return light;
}

TEST(SceneMeshes, FindsWhatAWalkOfTheSceneFindsThroughEveryChange) {
  World world;
  SceneObject& a = world.CreateObject("a");
  SceneObject& b = world.CreateObject("b");
  SceneObject& a1 = world.CreateObject("a1", &a.GetTransform());
  SceneObject& a2 = world.CreateObject("a2", &a.GetTransform());
  SceneObject& b1 = world.CreateObject("b1", &b.GetTransform());
  // The walk meets a, a1, a2, b, b1 in that order. So a2's light is the one found at the start,
  // ahead of b's, although b's was added first.
  MeshRenderer* ma = &a.AddComponent<MeshRenderer>();
  MeshRenderer* ma1 = &a1.AddComponent<MeshRenderer>();
  a1.AddComponent<MeshRenderer>();
  a2.AddComponent<MeshRenderer>();
  b1.AddComponent<MeshRenderer>();
  Light* lb = &b.AddComponent<Light>();
  a2.AddComponent<Light>();

  struct Change {
    const char* what;
    std::function<void()> apply;
    bool orders;  // a structural change, or a renderer woken: the list is put in order again
  };
  // The rows build on each other: each change starts from the scene the rows above it left, so
  // moving or removing one alters what the later ones test.
  const Change changes[] = {
      {"nothing", [] {}, false},
      {"a1 inactive", [&] { a1.SetActive(false); }, false},
      {"a inactive", [&] { a.SetActive(false); }, false},
      {"a active again", [&] { a.SetActive(true); }, false},
      {"a1 active again", [&] { a1.SetActive(true); }, false},
      {"a's renderer disabled", [&] { ma->SetEnabled(false); }, false},
      {"a1's first renderer destroyed", [&] { world.Destroy(*ma1); }, true},
      {"the destruction flushed", [&] { world.FlushDestroyed(); }, true},
      {"b1 moved under a", [&] { b1.GetTransform().SetParent(&a.GetTransform()); }, true},
      {"b1 first among a's children", [&] { b1.GetTransform().MoveToFirst(); }, true},
      {"b's light disabled", [&] { lb->SetEnabled(false); }, false},
      {"a new object with a renderer",
       [&] { world.CreateObject("c", &a2.GetTransform()).AddComponent<MeshRenderer>(); }, true},
      {"a renderer on a new object never active",
       [&] {
         // d is switched off before it gets its renderer, so that renderer has not woken when the
         // list is collected. Creating d and moving b1 back still add up to one ordering.
         SceneObject& d = world.CreateObject("d", &b.GetTransform());
         d.SetActive(false);
         d.AddComponent<MeshRenderer>();
         b1.GetTransform().SetParent(&b.GetTransform());
       },
       true},
      {"its object active: the renderer wakes", [&] { world.Find("b/d")->SetActive(true); }, true},
      {"a light woken first in the walk",
       [&] {
         // As a's first child this object comes before a2, and a has no light of its own, so the
         // answer moves from a2's light to this one.
         SceneObject& first = world.CreateObject("first", &a.GetTransform());
         first.AddComponent<Light>();
         first.GetTransform().MoveToFirst();
       },
       true},
      {"a2 destroyed",
       [&] {
         // Marking and flushing happen before the next Collect, so together they cost one
         // ordering. The renderer of c goes too, as c is a child of a2.
         world.Destroy(a2);
         world.FlushDestroyed();
       },
       true},
  };
  SceneMeshes meshes;
  std::vector<const MeshRenderer*> got, want;
  // Collecting once before the loop settles the list, so the row where nothing changes can expect
  // no ordering at all.
  meshes.Collect(world, got);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const std::int64_t orderings = meshes.Orderings();
    c.apply();
    const Light* light = meshes.Collect(world, got);
    EXPECT_EQ(light, Reference(world, want));
    EXPECT_EQ(got, want);
    // Compares the growth of the counter across one change and one Collect, so a needless ordering
    // fails the test even when the list comes out right.
    EXPECT_EQ(meshes.Orderings() - orderings, c.orders ? 1 : 0);
  }
}

}  // namespace
}  // namespace engine
