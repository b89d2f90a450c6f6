#pragma once
// Base of the components that exist once per run (the event bus, the scheduler, the pool …).
//
// T::Instance() is the component registered by the most recent creation step (Awake) of a T:
// no search and no lazy creation, so it is null until the engine has woken the component. A
// second T simply takes over the slot. The slot is cleared when the registered component is
// deleted, so Instance() never points at a destroyed component (tests make many worlds).
//
// Awake is final here so that no derived class can forget to register; derived classes put
// their own creation work in OnAwake, which runs after registration.

#include "engine/scene/component.h"

namespace game {

template <class T>
class ComponentSingleton : public engine::Component {
 public:
  /// The registered instance, or null.
  static T* Instance() { return instance_; }

  /// Called once by the start-up sequence in its fixed order; does nothing unless overridden.
  virtual void Init() {}

  ~ComponentSingleton() override {
    if (self_ && instance_ == self_) instance_ = nullptr;
  }

 protected:
  /// The creation step: registers this component as T's instance.
  void Awake() final {
    self_ = dynamic_cast<T*>(this);
    instance_ = self_;
    OnAwake();
  }
  /// Creation work of the derived class; Instance() is already set.
  virtual void OnAwake() {}

 private:
  static inline T* instance_ = nullptr;
  T* self_ = nullptr;
};

}  // namespace game
