// Fade groups, canvases, click events, buttons and toggles.

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

namespace engine {

bool Canvas::IsRoot() const {
  for (SceneObject* p = Owner().Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

void ClickEvent::Invoke() {
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& l : listeners) l();
}

// Collects the fade groups from this object upward, nearest first, an order IsInteractable relies
// on. The list of raw pointers is reused only while the world's structure version stays the same.
const std::vector<const FadeGroup*>& Button::Groups() const {
  const std::uint64_t version = GetWorld().StructureVersion();
  if (groupsKnown_ && groupsVersion_ == version) return groups_;
  groups_.clear();
  for (const SceneObject* o = &Owner(); o; o = o->Parent())
    if (const auto* g = o->GetComponent<FadeGroup>()) groups_.push_back(g);
  groupsVersion_ = version;
  groupsKnown_ = true;
  return groups_;
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  for (const FadeGroup* g : Groups()) {
    if (g->IsActiveAndEnabled()) {
      // A group's own flag counts before its ignoreParentGroups ends the walk; a disabled group
      // does neither.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = Owner().GetComponent<Graphic>();
  ApplyLook();
}

void Button::Update() {
  ApplyLook();
  // The press feedback: a stiff spring towards the held or rest scale, so the release
  // overshoots a little. Unscaled time: the feedback runs while the game is slowed or paused.
  const float target = pressed_ ? pressScale : 1.0f;
  if (visualScale_ == target && scaleVelocity_ == 0.0f) return;
  // The cap keeps the spring stable: at 1/30 s a gap of -0.1 from rest gives a velocity of -3 and
  // a step of -0.1, just reaching the target, while steps of 1/20 s would swing ever wider.
  const float dt = std::min(GetWorld().GetTime().unscaledDeltaTime, 1.0f / 30.0f);
  constexpr float kStiffness = 900.0f, kDamping = 28.0f;
  scaleVelocity_ += (kStiffness * (target - visualScale_) - kDamping * scaleVelocity_) * dt;
  visualScale_ += scaleVelocity_ * dt;
  if (std::abs(target - visualScale_) < 1e-3f && std::abs(scaleVelocity_) < 1e-2f) {
    visualScale_ = target;
    scaleVelocity_ = 0.0f;
  }
}

void Button::OnDisable() {
  pressed_ = false;
  visualScale_ = 1.0f;
  scaleVelocity_ = 0.0f;
  ApplyLook();
}

void Button::ApplyLook() {
  if (Graphic* g = targetGraphic.Get())
    g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = IsInteractable();
  ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  ApplyLook();
}

void Button::OnPointerExit(const PointerEvent&) {
  pressed_ = false;
  ApplyLook();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Toggle::Awake() {
  Button::Awake();
  if (SceneObject* g = graphic.Get()) g->SetActive(isOn_);
}

void Toggle::SetIsOn(bool on) {
  // The graphic is set even when the value is unchanged, but listeners hear only real changes.
  // isOn_ is stored before they run, so they read the new value.
  if (SceneObject* g = graphic.Get()) g->SetActive(on);
  if (on == isOn_) return;
  isOn_ = on;
  const auto listeners = onValueChanged;  // a listener may add listeners
  for (const auto& l : listeners) l(on);
}

void Toggle::OnPointerClick(const PointerEvent& e) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
  Button::OnPointerClick(e);
}

void ScrollArea::OnBeginDrag(const PointerEvent&) {
  dragging_ = true;
  velocity_ = vec2(0.0f);
}

void ScrollArea::OnDrag(const PointerEvent& e) {
  // Screen pixels become canvas units: 20 pixels at a scale factor of 2 move 10 units. Using the
  // distance really moved means dragging against an edge builds up no speed.
  const vec2 moved = ScrollBy(e.delta / GetWorld().System<UiSystem>().ScaleFactor());
  // The glide's speed follows the last frames of the drag (a short running average).
  const float dt = GetWorld().GetTime().unscaledDeltaTime;
  if (dt > 0.0f) velocity_ = glm::mix(velocity_, moved / dt, 0.6f);
}

void ScrollArea::OnEndDrag(const PointerEvent&) {
  dragging_ = false;
  if (!inertia) velocity_ = vec2(0.0f);
}

void ScrollArea::OnPointerDown(const PointerEvent&) { velocity_ = vec2(0.0f); }

void ScrollArea::ScrollIntoView(const SceneObject& descendant) {
  auto& ui = GetWorld().System<UiSystem>();
  ui.Layout();
  const Rect view = ui.ScreenRect(Owner());
  const Rect item = ui.ScreenRect(descendant);
  // A leftover glide would carry the item away again.
  velocity_ = vec2(0.0f);
  ScrollBy((view.Center() - item.Center()) / ui.ScaleFactor());
}

void ScrollArea::Update() {
  if (dragging_ || velocity_ == vec2(0.0f)) return;
  const float dt = std::min(GetWorld().GetTime().unscaledDeltaTime, 1.0f / 20.0f);
  if (dt <= 0.0f) return;
  const vec2 want = velocity_ * dt;
  const vec2 moved = ScrollBy(want);
  // Raising the rate to dt makes the slowdown independent of frame rate: two half steps multiply
  // to the same factor as one whole.
  velocity_ *= std::pow(decelerationRate, dt);
  // An edge stops the glide along that axis.
  for (int axis = 0; axis < 2; ++axis)
    if (std::fabs(moved[axis]) < std::fabs(want[axis]) * 0.5f) velocity_[axis] = 0.0f;
  // Decay alone approaches zero without settling there, and the exact test at the top needs a true
  // zero.
  if (glm::length(velocity_) < 1.0f) velocity_ = vec2(0.0f);
}

// Moves the content by delta, held to the viewport's edges, and returns the distance applied,
// which OnDrag and Update use to notice an edge. A switched-off axis is neither moved nor aligned.
vec2 ScrollArea::ScrollBy(vec2 delta) {
  UiRect* c = content.Get();
  const auto* viewport = Owner().GetComponent<UiRect>();
  if (!c || !viewport) return vec2(0.0f);
  if (!horizontal) delta.x = 0.0f;
  if (!vertical) delta.y = 0.0f;
  Transform& t = c->GetTransform();
  vec3 p = t.LocalPosition() + vec3(delta, 0.0f);
  // The content's rectangle in the viewport's space (content is a direct, unrotated child).
  const Rect view = viewport->GetRect();
  const Rect own = c->GetRect();
  const vec2 scale(t.LocalScale());
  const vec2 lo = vec2(p) + own.min * scale, hi = vec2(p) + own.max * scale;
  // Content wider than the view may not leave a gap: with a view of -100..100 and content at
  // -80..320, the clamp limits are -220 and -20, so it shifts by -20 to -100..300. Being wider
  // also keeps the lower limit below the upper, as std::clamp requires.
  if (horizontal) {
    if (hi.x - lo.x <= view.Size().x)
      p.x += view.min.x - lo.x;  // left-aligned
    else
      p.x += std::clamp(0.0f, view.max.x - hi.x, view.min.x - lo.x);
  }
  if (vertical) {
    if (hi.y - lo.y <= view.Size().y)
      p.y += view.max.y - hi.y;  // top-aligned
    else
      p.y += std::clamp(0.0f, view.max.y - hi.y, view.min.y - lo.y);
  }
  const vec2 moved = vec2(p - t.LocalPosition());
  t.SetLocalPosition(p);
  return moved;
}

}  // namespace engine
