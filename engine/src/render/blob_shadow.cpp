#include "engine/render/blob_shadow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/draw/material.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "render/internal/piece_fx.h"

namespace engine {

namespace {

/// The world bounds of the enabled opaque meshes of `t` and its children (not deeper); false
/// when none shows.
bool ShownBounds(const Transform& t, Bounds& out) {
  bool any = false;
  auto add = [&](const Transform& at) {
    const auto* r = at.Owner().GetComponent<MeshRenderer>();
    if (!r || !r->Enabled() || !r->mesh || !at.Owner().ActiveInHierarchy()) return;
    // Translucent meshes (a smear, another shadow) cast none.
    if (!r->mesh->subMeshes.empty() && r->mesh->subMeshes[0].material &&
        r->mesh->subMeshes[0].material->transparent)
      return;
    const mat4& m = at.LocalToWorld();
    const Bounds& b = r->mesh->bounds;
    for (int i = 0; i < 8; ++i) {
      const vec3 corner =
          b.center + b.extents * vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const vec3 p = vec3(m * vec4(corner, 1.0f));
      if (!any)
        out = {p, vec3(0.0f)};
      else
        out.Encapsulate(p);
      any = true;
    }
  };
  add(t);
  for (const Transform* child : t.Children()) add(*child);
  return any;
}

}  // namespace

void BlobShadow::CopySettings(const BlobShadow& o) {
  ground = o.ground;
  light = o.light;
  strength = o.strength;
  fadeHeight = o.fadeHeight;
  spread = o.spread;
  minSize = o.minSize;
}

SceneObject* BlobShadow::Patch() const {
  return static_cast<SceneObject*>(GetWorld().Objects().Resolve(patch_));
}

void BlobShadow::Awake() { GetWorld().System<PieceFx>().Add(*this); }

void BlobShadow::OnDisable() {
  if (SceneObject* p = Patch()) p->SetActive(false);
}

void BlobShadow::OnDestroy() {
  if (SceneObject* p = Patch()) GetWorld().Destroy(*p);
  patch_ = {};
  material_.reset();
}

void BlobShadow::Place() {
  SceneObject* patch = Patch();
  Bounds b;
  if (!IsActiveAndEnabled() || !ShownBounds(GetTransform(), b)) {
    if (patch) patch->SetActive(false);
    return;
  }
  if (!patch) {
    patch = GetWorld().System<PieceFx>().Make(PieceFx::Look::kShadow, Owner().Name() + "_Shadow",
                                              nullptr, material_);
    if (!patch) return;
    patch_ = patch->GetHandle();
  }
  const float floor = std::min(ground, b.Min().y);
  const float lift = std::max(0.0f, b.Min().y - floor), middle = b.center.y - floor;
  const float fade = std::clamp(lift / std::max(1e-4f, fadeHeight), 0.0f, 1.0f);
  // Along the light from the meshes' middle to the ground (a light from straight above, or
  // from below the horizon, casts straight down).
  const vec2 slope = light.y < -0.05f ? vec2(light.x, light.z) / -light.y : vec2(0.0f);
  const vec2 at = vec2(b.center.x, b.center.z) + slope * middle * 0.6f;
  // The penumbra grows with the height, the same amount on both sides.
  const vec2 size = glm::max(vec2(b.Size().x, b.Size().z) * spread, minSize) + vec2(lift * 0.5f);
  patch->SetActive(true);
  Transform& t = patch->GetTransform();
  t.SetPosition({at.x, floor + 0.0015f, at.y});
  t.SetLocalScale({size.x, 1.0f, size.y});
  material_->color.w = strength * (1.0f - fade);
}

}  // namespace engine
