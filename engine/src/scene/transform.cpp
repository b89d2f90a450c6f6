/*
 * Stores each transform's local position, rotation and scale, and derives world values on demand.
 * A local change marks the subtree dirty; LocalToWorld later rebuilds the matrix from the parent's
 * and marks the cached inverse and rotation stale, which WorldToLocal and Rotation then renew.
 * Tree edits keep the child lists and the world's root list in step, and report the new structure
 * to the world.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  assert(index >= 0 && index < ChildCount() && "child index out of range");
  return children_[static_cast<std::size_t>(index)];
}

int Transform::ChildIndex() const {
  if (parent_) {
    const auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
  }
  const auto& roots = owner_->GetWorld().Roots();
  auto it = std::find(roots.begin(), roots.end(), owner_);
  return static_cast<int>(it - roots.begin());
}

void Transform::SetChildIndex(int index) {
  if (!parent_) return;  // root order is creation order
  auto& list = parent_->children_;
  auto it = std::find(list.begin(), list.end(), this);
  list.erase(it);
  // Clamped after the erase, when the size is the last valid insert position: among three
  // siblings, index 5 becomes 2.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  owner_->GetWorld().StructureChanged();  // the tree's order changed
}

void Transform::MoveToLast() {
  if (parent_) SetChildIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::RemoveChild(Transform* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  assert((!parent || !parent->IsChildOf(*this)) && "cannot parent an object under itself");
  // Still refused where assert is compiled out: a cycle would make the walks up the parents
  // endless.
  if (parent && parent->IsChildOf(*this)) return;

  const bool wasActive = owner_->ActiveInHierarchy();
  // Read before parent_ changes, since these getters go through the current parent.
  const vec3 worldPos = Position();
  const quat worldRot = Rotation();
  const vec3 worldScale = LossyScale();

  World& world = owner_->GetWorld();
  // An object is listed either among its parent's children or among the world's roots, so it
  // leaves one list before joining the other.
  if (parent_)
    parent_->RemoveChild(this);
  else
    world.RemoveRoot(owner_);
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    world.AddRoot(owner_);

  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::inverse(parent_->Rotation()) * worldRot;
      const vec3 ps = parent_->LossyScale();
      // World scale 6 under a parent scale of 2 gives local 3; an axis the parent flattens to 0
      // gets 0 instead of a division by zero.
      localScale_ = vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkDirty();
  world.StructureChanged();
  owner_->RefreshActiveInHierarchy();
  const bool isActive = owner_->ActiveInHierarchy();
  if (wasActive != isActive) owner_->PropagateActive(isActive);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Skips empty parts, so "a//b/" finds the same child as "a/b".
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : node->children_) {
      // The first child of that name is taken for good: if the rest of the path fails below it, a
      // later sibling of the same name is not tried.
      if (c->owner_->Name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  // A path with no names in it, such as "" or "/", gives null rather than this transform.
  return node == this ? nullptr : const_cast<Transform*>(node);
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop needs a copy.
  const auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::MarkDirty() {
  // LocalToWorld cleans the ancestors before the transform itself, so below a dirty transform
  // everything is already dirty and the walk can stop.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(quat q) {
  localRotation_ = q;
  MarkDirty();
}
void Transform::SetLocalScale(vec3 s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(vec3 p, quat q) {
  localPosition_ = p;
  localRotation_ = q;
  MarkDirty();
}

const mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the rotation's columns applies scale first, then rotation; the fourth column adds
    // the translation last.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = vec4(localPosition_, 1.0f);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
    inverseStale_ = true;
    rotationStale_ = true;
    ++worldVersion_;
  }
  return localToWorld_;
}

const mat4& Transform::WorldToLocal() const {
  const mat4& m = LocalToWorld();
  if (inverseStale_) {
    worldToLocal_ = glm::inverse(m);
    inverseStale_ = false;
  }
  return worldToLocal_;
}

vec3 Transform::Position() const { return parent_ ? vec3(LocalToWorld()[3]) : localPosition_; }

void Transform::SetPosition(vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

quat Transform::Rotation() const {
  if (!parent_) return localRotation_;
  // Kept with the world matrix: brought up to date first, so that any change from here on
  // (this transform's or an ancestor's) marks this one dirty and so the rotation stale.
  LocalToWorld();
  if (rotationStale_) {
    // Composed from quaternions rather than taken from the matrix, whose columns also carry scale.
    rotation_ = parent_->Rotation() * localRotation_;
    rotationStale_ = false;
  }
  return rotation_;
}

void Transform::SetRotation(quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

vec3 Transform::LossyScale() const {
  // Multiplies the scales per axis up the chain and ignores rotations between them, so skew from a
  // rotated child under uneven scale is not represented.
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

}  // namespace engine
