// Canvas groups, canvases, click events and buttons.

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

bool Button::IsInteractable() const {
  if (!interactable) return false;
  // The nearest groups are asked first. A group's own flag is tested before ignoreParentGroups
  // ends the walk, so such a group can still disable the button.
  for (const SceneObject* o = &Owner(); o; o = o->Parent()) {
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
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

// Repeated on each update because `interactable` or a group above can change without any event
// reaching the button.
void Button::Update() { ApplyLook(); }

void Button::OnDisable() {
  pressed_ = false;
  ApplyLook();
}

void Button::ApplyLook() {
  if (Graphic* g = targetGraphic.Get())
    g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::OnPointerDown(const PointerEvent&) {
  // A press on a disabled button is not remembered, so enabling it mid-press does not show it as
  // pressed.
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
  // Tested again at release, so a button disabled since the press does not fire.
  if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

}  // namespace engine
