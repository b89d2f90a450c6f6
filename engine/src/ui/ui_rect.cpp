// UI rects and the canvas geometry that layout, pointer and drawing share.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "ui/internal/ui_state.h"

namespace engine {
namespace ui_internal {

mat4 LocalMatrix(const Transform& t) {
  mat4 m = glm::mat4_cast(t.LocalRotation());
  m[0] *= t.LocalScale().x;
  m[1] *= t.LocalScale().y;
  m[2] *= t.LocalScale().z;
  m[3] = vec4(t.LocalPosition(), 1.0f);
  return m;
}

bool IsRootCanvas(const SceneObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  return c && c->IsRoot();
}

vec2 FitCanvas(World::ScreenSize s, float& scale) {
  const float w = static_cast<float>(std::max(1, s.width));
  const float h = static_cast<float>(std::max(1, s.height));
  // The smaller ratio wins, so the canvas covers at least the reference size on both axes. With a
  // 1000 x 2000 reference, a 500 x 1500 screen would give min(0.5, 0.75) = 0.5 and a 1000 x 3000
  // canvas.
  scale = IsLandscape(s) ? std::min(w / kLandscapeReferenceWidth, h / kLandscapeReferenceHeight)
                         : std::min(w / kReferenceWidth, h / kReferenceHeight);
  return {w / scale, h / scale};
}

// Follows the line through c along the canvas z axis to where it meets the object's z = 0 plane.
// Returns nothing when that plane is seen edge-on; the test is relative to the direction's length,
// so uniform scale does not affect it.
std::optional<vec2> CanvasToLocalInv(const mat4& inv, vec2 c) {
  const vec4 o = inv * vec4(c, 0.0f, 1.0f);
  const vec4 d = inv * vec4(0.0f, 0.0f, 1.0f, 0.0f);
  if (std::abs(d.z) < 1e-6f * glm::length(vec3(d))) return std::nullopt;
  return vec2(o) + (-o.z / d.z) * vec2(d);
}

std::optional<vec2> CanvasToLocal(const mat4& toCanvas, vec2 c) {
  return CanvasToLocalInv(glm::inverse(toCanvas), c);
}

vec2 AnchorRef(const UiRect& rt, const Rect& parent) {
  return parent.min + parent.Size() * (rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot);
}

// The result is relative to the pivot, not the parent: a width of 100 with pivot 0.25 spans -25 to
// 75.
Rect RectIn(const UiRect& rt, const Rect& parent) {
  const vec2 size = parent.Size() * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
  return {-rt.pivot * size, (vec2(1.0f) - rt.pivot) * size};
}

Rect ParentRect(const SceneObject& o) {
  const SceneObject* p = o.Parent();
  return p ? NodeRect(*p) : Rect{};
}

Rect NodeRect(const SceneObject& o) {
  if (IsRootCanvas(o)) {
    float scale;
    return CenteredRect(FitCanvas(o.GetWorld().Screen(), scale));
  }
  const Rect parent = ParentRect(o);
  if (const auto* rt = o.GetComponent<UiRect>()) return RectIn(*rt, parent);
  // A node without a UiRect hands on its parent's rectangle shifted into its own space: at x = 10,
  // -50..50 becomes -60..40, so its children anchor as if it were not there. Rotation and scale
  // are not undone.
  const vec2 off(o.GetTransform().LocalPosition());
  return {parent.min - off, parent.max - off};
}

mat4 ToCanvas(const SceneObject& o) {
  mat4 m(1.0f);
  for (const SceneObject* n = &o; n && !IsRootCanvas(*n); n = n->Parent())
    m = LocalMatrix(n->GetTransform()) * m;
  return m;
}

Rect Bounds(const mat4& m, const Rect& r) {
  Rect out{vec2(1e30f), vec2(-1e30f)};
  for (vec2 c : {r.min, r.max, vec2(r.min.x, r.max.y), vec2(r.max.x, r.min.y)}) {
    const vec2 p(m * vec4(c, 0.0f, 1.0f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

}  // namespace ui_internal

using namespace ui_internal;

vec2 UiRect::AnchoredPosition() const {
  return vec2(GetTransform().LocalPosition()) - AnchorRef(*this, ParentRect(Owner()));
}

void UiRect::SetAnchoredPosition(vec2 p) {
  const vec2 ref = AnchorRef(*this, ParentRect(Owner()));
  const vec3 lp = GetTransform().LocalPosition();
  GetTransform().SetLocalPosition(vec3(ref + p, lp.z));
  SceneObject* parent = Owner().Parent();
  placedParent_ = parent ? parent->GetHandle() : Handle{};
  placedRef_ = ref;
  placed_ = true;
}

Rect UiRect::GetRect() const { return NodeRect(Owner()); }

void UiRect::SetSize(vec2 size) {
  const Rect parent = ParentRect(Owner());
  // Inverse of RectIn: in a parent 300 wide with anchors 0 and 1, a size of 200 needs a sizeDelta
  // of -100.
  sizeDelta = size - parent.Size() * (anchorMax - anchorMin);
}

void UiRect::Stretch() {
  anchorMin = vec2(0.0f);
  anchorMax = vec2(1.0f);
  pivot = vec2(0.5f);
  sizeDelta = vec2(0.0f);
  // Comes last, since the reference point depends on the anchors and pivot set above.
  SetAnchoredPosition(vec2(0.0f));
}

}  // namespace engine
