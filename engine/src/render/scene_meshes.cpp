#include "render/internal/scene_meshes.h"

#include <algorithm>
#include <utility>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

bool Draws(const Component& c) {
  return !c.IsDestroyPending() && c.Enabled() && c.Owner().ActiveInHierarchy();
}

/// A component's place in a depth-first walk of the world: the child indices from its root
/// down to its object, then -1 and its index among the object's components. Walk order is the
/// lexicographic order of these (an object's components, after -1, come before its children).
std::vector<int> PlaceOf(const Component& c) {
  std::vector<int> place;
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) place.push_back(t->ChildIndex());
  std::reverse(place.begin(), place.end());
  const auto& list = c.Owner().Components();
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  place.push_back(-1);
  place.push_back(static_cast<int>(it - list.begin()));
  return place;
}

template <class T>
void InWalkOrder(const std::vector<const T*>& from, std::vector<const T*>& to) {
  std::vector<std::pair<std::vector<int>, const T*>> placed;
  placed.reserve(from.size());
  for (const T* c : from) placed.emplace_back(PlaceOf(*c), c);
  std::sort(placed.begin(), placed.end());
  to.clear();
  for (const auto& [place, c] : placed) to.push_back(c);
}

template <class T>
void Join(const T& c) {
  c.GetWorld().template System<SceneDrawables>().Add(&c);
}

template <class T>
void Leave(const T& c) {
  // The world's systems outlive its objects; a world without drawables has none to leave.
  if (SceneDrawables* d = c.GetWorld().template FindSystem<SceneDrawables>()) d->Remove(&c);
}

}  // namespace

void MeshRenderer::Awake() { Join(*this); }
void MeshRenderer::OnDestroy() { Leave(*this); }
void Light::Awake() { Join(*this); }
void Light::OnDestroy() { Leave(*this); }

void SceneMeshes::Order(World& world, const SceneDrawables* drawables) {
  ++orderings_;
  world_ = &world;
  version_ = world.StructureVersion();
  drawablesVersion_ = drawables ? drawables->Version() : 0;
  meshes_.clear();
  lights_.clear();
  if (!drawables) return;
  InWalkOrder(drawables->Meshes(), meshes_);
  InWalkOrder(drawables->Lights(), lights_);
}

const Light* SceneMeshes::Collect(World& world, std::vector<const MeshRenderer*>& out) {
  const SceneDrawables* drawables = world.FindSystem<SceneDrawables>();
  if (world_ != &world || version_ != world.StructureVersion() ||
      drawablesVersion_ != (drawables ? drawables->Version() : 0))
    Order(world, drawables);
  out.clear();
  for (const MeshRenderer* mr : meshes_)
    if (Draws(*mr)) out.push_back(mr);
  for (const Light* l : lights_)
    if (Draws(*l)) return l;
  return nullptr;
}

}  // namespace engine
