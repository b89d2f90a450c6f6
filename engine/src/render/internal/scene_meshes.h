#pragma once
// The mesh renderers and lights a frame draws with, without walking the whole scene each frame.
// Internal to engine/render.

#include <cstdint>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

class Light;
class MeshRenderer;
class SceneObject;

/// Every MeshRenderer and Light of a world, in the order of a depth-first walk of its roots
/// (an object before its children, components in their order), kept between frames and found
/// again only when the world's structure changed (World::StructureVersion: components added
/// or removed, objects re-parented, reordered or removed). Collect then costs a look at each
/// of them instead of a walk over every object and component of the scene (the UI's are most).
class SceneMeshes {
 public:
  /// The mesh renderers that draw this frame (enabled, not being destroyed, on an object
  /// active in the hierarchy), in walk order, into `out`; the first light that shines by the
  /// same rule, or null.
  const Light* Collect(World& world, std::vector<const MeshRenderer*>& out);
  /// Walks of the whole scene so far (tests check that a frame without changes makes none).
  std::int64_t Walks() const { return walks_; }

 private:
  void Walk(World& world);

  const World* world_ = nullptr;
  std::uint64_t version_ = 0;
  std::vector<const MeshRenderer*> meshes_;
  std::vector<const Light*> lights_;
  std::int64_t walks_ = 0;
};

}  // namespace engine
