/*
 * Keeps an object's tag, layer and active state in step with its world and its place in the tree.
 * A change of active state takes two passes: RefreshActiveInHierarchy first settles the cached
 * value over the subtree, then PropagateActive notifies the components, so their callbacks see a
 * consistent tree.
 */
#include "engine/scene/scene_object.h"

#include "engine/scene/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : Object(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  if (tag_ != kUntagged) GetWorld().Retag(*this, tag_, kUntagged);
}

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  GetWorld().Retag(*this, tag_, tag);
  tag_ = std::move(tag);
}

// Out-of-range layers are not clamped to the nearest end: 32 becomes 0, not 31.
void SceneObject::SetLayer(int layer) { layer_ = layer < 0 || layer > 31 ? 0 : layer; }

SceneObject* SceneObject::Parent() const {
  return transform_.Parent() ? &transform_.Parent()->Owner() : nullptr;
}

void SceneObject::RefreshActiveInHierarchy() {
  const SceneObject* parent = Parent();
  const bool value = activeSelf_ && (!parent || parent->activeInHierarchy_);
  // Descendants depend on the ancestors only through this value, so an unchanged one ends the
  // walk.
  if (value == activeInHierarchy_) return;
  activeInHierarchy_ = value;
  for (Transform* child : transform_.Children()) child->Owner().RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool before = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  const bool after = activeInHierarchy_;
  if (before != after) PropagateActive(after);
}

void SceneObject::PropagateActive(bool active) {
  World& world = GetWorld();
  // Index loops: a callback may add components or children while we walk.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroyPending()) continue;
    if (active && world.buildDepth_ > 0 && !c->awoken_) continue;  // woken when the build ends
    c->NotifyActive(active);
  }
  // Copied because a callback may change the child list; a child moved elsewhere meanwhile fails
  // the parent check below.
  const std::vector<Transform*> children = transform_.Children();
  for (Transform* child : children) {
    SceneObject& o = child->Owner();
    if (o.activeSelf_ && o.transform_.Parent() == &transform_) o.PropagateActive(active);
  }
}

void SceneObject::Attach(Component* component) {
  World& world = GetWorld();
  world.Register(component);
  if (world.buildDepth_ > 0) {
    // Stored as a handle, so that a component deleted before the build ends can be detected.
    world.buildComponents_.push_back(component->GetHandle());
  } else if (ActiveInHierarchy()) {
    component->NotifyActive(true);
  }
}

}  // namespace engine
