#include "render/internal/scene_meshes.h"

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

template <class F>
void ForEachObject(SceneObject& o, F&& f) {
  f(o);
  for (Transform* c : o.GetTransform().Children()) ForEachObject(c->Owner(), f);
}

bool Draws(const Component& c) {
  return !c.IsDestroyPending() && c.Enabled() && c.Owner().ActiveInHierarchy();
}

}  // namespace

void SceneMeshes::Walk(World& world) {
  ++walks_;
  world_ = &world;
  version_ = world.StructureVersion();
  meshes_.clear();
  lights_.clear();
  // Inactive objects are kept too: activation does not change the structure, so each frame
  // asks whether the object is active in the hierarchy (a cached flag).
  for (SceneObject* root : world.Roots())
    ForEachObject(*root, [this](SceneObject& o) {
      for (const auto& c : o.Components()) {
        if (auto* l = dynamic_cast<const Light*>(c.get())) lights_.push_back(l);
        if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) meshes_.push_back(mr);
      }
    });
}

const Light* SceneMeshes::Collect(World& world, std::vector<const MeshRenderer*>& out) {
  if (world_ != &world || version_ != world.StructureVersion()) Walk(world);
  out.clear();
  for (const MeshRenderer* mr : meshes_)
    if (Draws(*mr)) out.push_back(mr);
  for (const Light* l : lights_)
    if (Draws(*l)) return l;
  return nullptr;
}

}  // namespace engine
