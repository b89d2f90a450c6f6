#pragma once
// Internal: the per-world list of soft shadows and motion smears, stepped in the animation phase
// of the frame (after the tweens and physics that move their objects), and what their patches and
// sheets share: a mesh and a material each, made at first use. Entries are handles, so a
// destroyed component simply stops resolving and is pruned at the next step.

#include <memory>
#include <vector>

#include "engine/draw/material.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

class BlobShadow;
class MotionSmear;

class PieceFx final : public WorldSystem {
 public:
  explicit PieceFx(World& world);
  ~PieceFx() override;
  PieceFx(const PieceFx&) = delete;
  PieceFx& operator=(const PieceFx&) = delete;

  void Add(BlobShadow& s);
  void Add(MotionSmear& s);

  /// A unit quad on y = 0 facing up (its sub-mesh's material unset), and the translucent
  /// material with the soft round texture every shadow patch starts from.
  const Mesh& ShadowQuad();
  const Material& ShadowMaterial();
  /// A unit sheet in x-y from the origin up to (1, 1), facing both ways, and the translucent
  /// material with streaks fading upwards every smear starts from.
  const Mesh& SmearSheet();
  const Material& SmearMaterial();

 private:
  void Step(float seconds);

  World& world_;
  World::HookId hook_;
  std::vector<Handle> shadows_, smears_;
  std::unique_ptr<Mesh> shadowQuad_, smearSheet_;
  std::unique_ptr<Material> shadowMaterial_, smearMaterial_;
};

}  // namespace engine
