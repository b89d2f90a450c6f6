#pragma once
// Components: behaviour attached to a scene object.
//
// Life cycle, driven by the world:
//   Awake      — the creation step: once, when the component exists on an
//   object that is active
//                in the hierarchy (deferred until the object first becomes
//                active; deferred to the end of a template build so that a
//                whole tree exists first);
//   OnEnable   — after Awake, and whenever it becomes active-and-enabled again;
//   Start      — once, at the first frame update in which it is
//   active-and-enabled, before Update; Update     — every frame while
//   active-and-enabled; OnDisable  — when it stops being active-and-enabled
//   (also just before destruction); OnDestroy  — once, when the world removes
//   it (at the end of the frame it was destroyed in);
// and the application notifications (pause, focus, quit) for components of
// active objects. OnEnable and OnDisable always alternate, starting with
// OnEnable. A component whose class does not override Update is left out of the
// frame's update pass after its first (empty) call; one that does is called
// every frame as above.
//
// Components are created only through SceneObject::AddComponent, which supplies
// the owner; a derived class needs no constructor of its own.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class SceneObject;
class Transform;

/// An identity per C++ type, known without RTTI: the address of a variable of its own. Distinct
/// types have distinct keys; a type may have more than one key across shared libraries, so a
/// key is for caches and tags, never for telling two types are the same across them.
using TypeKey = const void*;
namespace detail {
template <class T>
struct TypeKeyOf {
  static constexpr char key = 0;
};
}  // namespace detail
template <class T>
constexpr TypeKey KeyOf() {
  return &detail::TypeKeyOf<std::remove_cv_t<T>>::key;
}

class Component : public Object {
 public:
  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, awake and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsDestroyPending() const { return destroyPending_; }

  /// The engine base class this component's class derives from when that base marked itself
  /// with MarkFamily (the UI's groups, graphics, masks, child layouts and buttons do), else null.
  /// A pass that walks every component of an object tells those bases apart by it, without a
  /// dynamic_cast per component. A class belongs to one family at most.
  TypeKey Family() const { return family_; }
  /// This component as the family base T when it belongs to T's family, else null.
  template <class T>
  T* AsFamily() {
    return family_ == KeyOf<T>() ? static_cast<T*>(this) : nullptr;
  }

 protected:
  Component();

  /// Called by a family base's constructor with `this`: every class derived from Base reports
  /// Base as its family.
  template <class Base>
  void MarkFamily(Base* self) {
    static_assert(std::is_base_of_v<Component, Base>, "a family base is a component class");
    (void)self;
    family_ = KeyOf<Base>();
  }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();  // the base one takes the component out of the update pass
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class World;
  friend class SceneObject;

  void NotifyActive(bool active);   // the owner's activity in the hierarchy changed
  void SetEnableNotified(bool on);  // and tells the world, which keeps its frame lists by it

  SceneObject* owner_;
  TypeKey family_ = nullptr;
  std::size_t registryIndex_ = 0;  // position in the world's list of every component
  std::uint64_t serial_ = 0;       // creation order: the order of the frame's passes
  bool lacksUpdate_ = false;       // its class does not override Update
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;
  bool destroyPending_ = false;
};

/// Calls f(T&) for every component of `list` (handles of T components in `table`) that is still
/// alive and not pending destruction, in order, and drops the handles that no longer resolve.
/// f may add to the list meanwhile (those added are visited too). For systems that keep their
/// components weakly and step them each frame.
template <class T, class F>
void ForEachAlive(const ObjectTable& table, std::vector<Handle>& list, F&& f) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Handle h = list[i];
    auto* c = static_cast<T*>(table.Resolve(h));
    if (!c) continue;
    list[out++] = h;
    if (!c->IsDestroyPending()) f(*c);
  }
  list.resize(out);
}

}  // namespace engine
