#pragma once
// The transform of a scene object: local position, rotation and scale relative to its parent,
// the ordered list of children, and the world-space views of the same values.
//
// The world matrix is cached and recomputed on demand. Invariant: a dirty transform has only
// dirty descendants, so marking stops at the first node that is already dirty.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return *owner_; }

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  /// Re-parents under `parent` (null: a root). With `worldPositionStays` the world position,
  /// rotation and scale are kept; otherwise the local values are kept. The object goes last
  /// among its new siblings.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildIndex() const;
  void SetChildIndex(int index);
  void MoveToFirst() { SetChildIndex(0); }
  void MoveToLast();
  /// A direct child by name, or a path of names separated by '/' ("Panel/Text").
  Transform* Find(std::string_view nameOrPath) const;
  /// Makes every child a root, keeping world positions.
  void DetachChildren();
  bool IsChildOf(const Transform& ancestor) const;

  // Local values.
  vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(vec3 p);
  quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(quat q);
  vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(vec3 s);

  // World values.
  vec3 Position() const;
  void SetPosition(vec3 p);
  quat Rotation() const;
  void SetRotation(quat q);
  vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  /// Approximate world scale (exact without rotated non-uniform scale in the parents).
  vec3 LossyScale() const;
  void SetLocalPositionAndRotation(vec3 p, quat q);

  const mat4& LocalToWorld() const;
  /// The inverse of LocalToWorld, kept until the world matrix is next recomputed (SetPosition
  /// under a parent asks the parent's for every move).
  const mat4& WorldToLocal() const;
  vec3 TransformPoint(vec3 p) const { return vec3(LocalToWorld() * vec4(p, 1.0f)); }
  vec3 InverseTransformPoint(vec3 p) const { return vec3(WorldToLocal() * vec4(p, 1.0f)); }
  vec3 TransformDirection(vec3 d) const { return Rotation() * d; }
  vec3 InverseTransformDirection(vec3 d) const { return glm::inverse(Rotation()) * d; }
  vec3 Forward() const { return Rotation() * vec3(0, 0, 1); }
  vec3 Up() const { return Rotation() * vec3(0, 1, 0); }
  vec3 Right() const { return Rotation() * vec3(1, 0, 0); }

  /// Grows each time the world matrix is recomputed after a change of this transform or of an
  /// ancestor; a consumer (physics, renderer) compares it with the value it saw last.
  std::uint32_t WorldVersion() const {
    LocalToWorld();
    return worldVersion_;
  }

 private:
  friend class SceneObject;
  friend class World;

  void MarkDirty();
  void RemoveChild(Transform* child);

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  vec3 localPosition_{0.0f};
  quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 localScale_{1.0f};
  mutable mat4 localToWorld_{1.0f};
  mutable bool dirty_ = true;
  mutable std::uint32_t worldVersion_ = 0;
  mutable mat4 worldToLocal_{1.0f};
  mutable bool inverseStale_ = true;  // localToWorld_ was recomputed since worldToLocal_
  mutable quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};  // Rotation() under a parent, kept likewise
  mutable bool rotationStale_ = true;
};

}  // namespace engine
