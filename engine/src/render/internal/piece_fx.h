#pragma once
// Internal: the per-world list of soft shadows and motion smears, stepped in the animation phase
// of the frame (after the tweens and physics that move their objects), and what their patches and
// sheets start from: a mesh and a material for each look, made at first use. Entries are handles,
// so a destroyed component simply stops resolving and is pruned at the next step.

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/material.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

class BlobShadow;
class MotionSmear;
class RenderSystem;
class SceneObject;
class Transform;

class PieceFx final : public WorldSystem {
 public:
  explicit PieceFx(World& world);
  ~PieceFx() override;
  PieceFx(const PieceFx&) = delete;
  PieceFx& operator=(const PieceFx&) = delete;

  void Add(BlobShadow& s);
  void Add(MotionSmear& s);

  /// What a piece draws: a shadow's patch (a unit quad on y = 0 facing up, a soft round
  /// texture) or a smear's sheet (a unit sheet in x-y from the origin to (1, 1) facing both ways,
  /// streaks fading upwards); both translucent and unlit.
  enum class Look { kShadow, kSmear };
  /// A new object drawing `look` under `parent` (null: at the root), with a material of its own
  /// returned in `material` (the caller sets its colour each frame); null, and nothing made, in
  /// a world that does not draw.
  SceneObject* Make(Look look, std::string name, Transform* parent,
                    std::shared_ptr<Material>& material);

 private:
  void Step(float seconds);

  World& world_;
  RenderSystem& render_;  // the world's, asked whether it draws
  World::HookId hook_;
  std::vector<Handle> shadows_, smears_;
  /// By Look, made at first use.
  std::unique_ptr<Mesh> meshes_[2];
  std::unique_ptr<Material> materials_[2];
};

}  // namespace engine
