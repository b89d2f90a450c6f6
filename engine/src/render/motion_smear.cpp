/*
 * Draws a streaked sheet trailing up from an object while it moves down its own y axis. PieceFx
 * calls Step in the animation phase, and the drop since the previous step gives the speed that
 * sets the sheet's opacity and length. The sheet is a child made at the first visible fall, then
 * hidden and reused.
 */
#include "engine/render/motion_smear.h"

#include <algorithm>

#include "engine/draw/material.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "render/internal/piece_fx.h"

namespace engine {

SceneObject* MotionSmear::Sheet() const {
  return static_cast<SceneObject*>(GetWorld().Objects().Resolve(sheet_));
}

void MotionSmear::Awake() { GetWorld().System<PieceFx>().Add(*this); }

void MotionSmear::OnDisable() {
  if (SceneObject* s = Sheet()) s->SetActive(false);
  // Otherwise a move made while disabled would count as one frame's fall on return.
  hasLast_ = false;
  shown_ = 0;
}

void MotionSmear::OnDestroy() {
  if (SceneObject* s = Sheet()) GetWorld().Destroy(*s);
  sheet_ = {};
  material_.reset();
}

void MotionSmear::Step(float seconds) {
  if (!IsActiveAndEnabled()) return;
  const vec3 at = GetTransform().Position();
  // Down along the object's own y, in units a second.
  const float down =
      hasLast_ && seconds > 0 ? glm::dot(last_ - at, GetTransform().Up()) / seconds : 0.0f;
  last_ = at;
  hasLast_ = true;
  // With minSpeed 2 and fullSpeed 10, a fall of 6 gives 0.5; the floor avoids dividing by zero
  // when both are equal.
  const float k = std::clamp((down - minSpeed) / std::max(1e-4f, fullSpeed - minSpeed), 0.0f, 1.0f);
  shown_ = strength * k;
  SceneObject* sheet = Sheet();
  if (shown_ <= 0.0f) {
    if (sheet) sheet->SetActive(false);
    return;
  }
  if (!sheet) {
    sheet = GetWorld().System<PieceFx>().Make(PieceFx::Look::kSmear, Owner().Name() + "_Smear",
                                              &GetTransform(), material_);
    // Null in a world that does not draw.
    if (!sheet) return;
    sheet_ = sheet->GetHandle();
  }
  sheet->SetActive(true);
  const float length = std::min(maxLength, down * trail);
  Transform& t = sheet->GetTransform();
  t.SetLocalPosition({from, top, 0.0f});
  t.SetLocalScale({to - from, length, 1.0f});
  material_->color = vec4(color, shown_);
}

}  // namespace engine
