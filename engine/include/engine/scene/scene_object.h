#pragma once
// Scene objects: a name, a tag, a layer, an activation flag, a transform and components.
// Owned by their world; created with World::CreateObject or World::Instantiate and removed with
// World::Destroy at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

namespace detail {
// The owner handed to a Component under construction (set only inside AddComponent). Per
// thread: a constructor cannot be given it as an argument (components are constructed from
// their own parameters), and AddComponent restores the previous value, so nested additions
// and other threads' worlds never see another's owner.
SceneObject*& ConstructingOwner();
}  // namespace detail

class SceneObject final : public Object {
 public:
  /// The tag every object starts with.
  static constexpr std::string_view kUntagged = "Untagged";

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer index, 0 … 31 (World::Layers names them).
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  SceneObject* Parent() const;

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active. Kept up to date by SetActive and re-parenting,
  /// before any OnEnable or OnDisable they cause runs, so reading it costs no parent walk.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  /// The first component of type T not marked for destruction, or null. The answer per type
  /// is kept until this object's components change (one is added, marked for destruction or
  /// removed), so asking again costs no dynamic_cast.
  template <class T>
  T* GetComponent() const;
  /// The first T on this object or a descendant (depth first, children in order).
  template <class T>
  T* ComponentInTree(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> ComponentsInTree(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// The survives-scene-loads mark: World::UnloadScene keeps marked roots.
  void MarkSurvivesSceneLoads() { survivesSceneLoads_ = true; }
  bool SurvivesSceneLoads() const { return survivesSceneLoads_; }
  bool IsDestroyPending() const { return destroyPending_; }

  SceneObject(World& world, std::string name);  // use World::CreateObject
  ~SceneObject() override;

 private:
  friend class World;
  friend class Transform;

  void Attach(Component* component);
  // Forgets the kept GetComponent answers: the list or a component's destruction mark changed.
  void ComponentsChanged() { lookups_.clear(); }
  void PropagateActive(bool active);  // to this subtree, skipping inactive-self children
  // Recomputes the cached activity of this subtree from activeSelf_ and the parent's; stops
  // where a value does not change (the descendants of an unchanged node are already right).
  void RefreshActiveInHierarchy();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::string name_;
  std::string tag_{kUntagged};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ and the parent's activeInHierarchy_
  bool survivesSceneLoads_ = false;
  bool destroyPending_ = false;
  Transform transform_;
  // GetComponent's answers since the components last changed: a T* (as void*, null for none)
  // per type asked for. Objects are used from their world's thread only. Declared before the
  // components, so it outlives them.
  struct Lookup {
    TypeKey type;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
  SceneObject*& slot = detail::ConstructingOwner();
  SceneObject* const previous = slot;
  slot = this;
  T* component;
  try {
    component = new T(std::forward<Args>(args)...);
  } catch (...) {
    slot = previous;
    throw;
  }
  slot = previous;
  components_.emplace_back(component);
  ComponentsChanged();
  Attach(component);
  return *component;
}

template <class T>
T* SceneObject::GetComponent() const {
  const TypeKey key = KeyOf<T>();
  for (const Lookup& l : lookups_)
    if (l.type == key) return static_cast<T*>(l.found);
  T* found = nullptr;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) {
      found = t;
      break;
    }
  lookups_.push_back({key, const_cast<std::remove_cv_t<T>*>(found)});
  return found;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                    bool firstOnly) const {
  if (!includeInactive && !ActiveInHierarchy()) return;
  if (firstOnly) {
    if (T* t = GetComponent<T>()) {
      out.push_back(t);
      return;
    }
  } else {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
  }
  for (Transform* child : transform_.Children()) {
    child->Owner().CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneObject::ComponentInTree(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::ComponentsInTree(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

}  // namespace engine
