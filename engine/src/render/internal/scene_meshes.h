#pragma once
// The mesh renderers and lights a frame draws with, without walking the whole scene each frame.
// Internal to engine/render.

#include <cstdint>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

class Component;
class Light;
class MeshRenderer;

/// Every MeshRenderer and Light of a world that has woken and is not destroyed, in no order:
/// they add themselves in Awake and leave in OnDestroy. A component never woken sits on an
/// object that was never active, which draws nothing.
class SceneDrawables : public WorldSystem {
 public:
  explicit SceneDrawables(World&) {}
  template <class T>
  void Add(const T* c) {
    ListOf(c).push_back(c);
    ++version_;
  }
  template <class T>
  void Remove(const T* c) {
    auto& list = ListOf(c);
    std::erase(list, c);
    ++version_;
  }
  const std::vector<const MeshRenderer*>& Meshes() const { return meshes_; }
  const std::vector<const Light*>& Lights() const { return lights_; }
  /// Bumped at every addition and removal.
  std::uint64_t Version() const { return version_; }

 private:
  std::vector<const MeshRenderer*>& ListOf(const MeshRenderer*) { return meshes_; }
  std::vector<const Light*>& ListOf(const Light*) { return lights_; }
  std::vector<const MeshRenderer*> meshes_;
  std::vector<const Light*> lights_;
  std::uint64_t version_ = 0;
};

/// The world's mesh renderers and lights in the order of a depth-first walk of its roots (an
/// object before its children, components in their order), kept between frames and put in
/// order again only when the world's structure changed (World::StructureVersion: components
/// added or removed, objects re-parented, reordered or removed) or one of them woke or went.
/// Ordering sorts the few SceneDrawables by their places in the tree instead of walking every
/// object and component of the scene (the UI's are most, and they change most often: a gain
/// that floats up is a new object). Collect then costs a look at each of them.
class SceneMeshes {
 public:
  /// The mesh renderers that draw this frame (enabled, not being destroyed, on an object
  /// active in the hierarchy), in walk order, into `out`; the first light that shines by the
  /// same rule, or null.
  const Light* Collect(World& world, std::vector<const MeshRenderer*>& out);
  /// How many times the order was found again so far (tests check that a frame without
  /// changes finds none).
  std::int64_t Orderings() const { return orderings_; }

 private:
  void Order(World& world, const SceneDrawables* drawables);

  const World* world_ = nullptr;
  std::uint64_t version_ = 0, drawablesVersion_ = 0;
  std::vector<const MeshRenderer*> meshes_;
  std::vector<const Light*> lights_;
  std::int64_t orderings_ = 0;
};

}  // namespace engine
