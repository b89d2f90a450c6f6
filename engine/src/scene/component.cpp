/*
 * Moves a component through its wake, enable and disable callbacks. A change of the object's
 * active state, through NotifyActive, and a change of the component's own flag, through
 * SetEnabled, both end in SetEnableNotified, which also makes the world re-sort its start and
 * update lists. enableNotified_ makes OnEnable and OnDisable alternate.
 */
#include "engine/scene/component.h"

#include <cassert>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace detail {
SceneObject*& ConstructingOwner() {
  thread_local SceneObject* owner = nullptr;
  return owner;
}
}  // namespace detail

namespace {
SceneObject& OwnerUnderConstruction() {
  SceneObject* owner = detail::ConstructingOwner();
  assert(owner && "components are created with SceneObject::AddComponent");
  return *owner;
}
}  // namespace

Component::Component()
    : Object(OwnerUnderConstruction().GetWorld()), owner_(&OwnerUnderConstruction()) {}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && awoken_ && !destroyPending_ && owner_->ActiveInHierarchy();
}

// The default takes the component off the update list for good, so an override that calls it gets
// no further updates.
void Component::Update() { GetWorld().DropFromUpdates(*this); }

void Component::SetEnableNotified(bool on) {
  enableNotified_ = on;
  GetWorld().EnableChanged(*this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!awoken_ || !owner_->ActiveInHierarchy()) return;
  if (enabled && !enableNotified_) {
    SetEnableNotified(true);
    OnEnable();
  } else if (!enabled && enableNotified_) {
    SetEnableNotified(false);
    OnDisable();
  }
}

void Component::NotifyActive(bool active) {
  const World::CurrentScope current(GetWorld());  // Awake and OnEnable see their own world
  if (active) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    // Awake may have disabled the component, deactivated the object or already triggered OnEnable,
    // so all three are checked afresh.
    if (enabled_ && !enableNotified_ && owner_->ActiveInHierarchy()) {
      SetEnableNotified(true);
      OnEnable();
    }
  } else if (enableNotified_) {
    SetEnableNotified(false);
    OnDisable();
  }
}

}  // namespace engine
