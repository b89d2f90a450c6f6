#pragma once
// Base of the components that exist once per world (the event bus, the scheduler, the pool …).
//
// T::Instance() is the T registered by the most recent creation step (Awake) of a T in the
// current world (engine::World::Current()): no search and no lazy creation, so it is null until
// the engine has woken the component. A second T of the same world simply takes over the slot.
// Each world has its own slots, so a test's second world, or a host activity that is made
// again, never reaches the components of another world; the slot is cleared when its component
// is deleted, so Instance() never points at a destroyed component.
//
// The game's own code asks its world (In(GetWorld()), or a panel's GameContext); Instance(), the
// name of the game's design, is kept for the code that holds no world: the tests, the
// benchmarks and the simulated player of app/.
//
// Awake is final here so that no derived class can forget to register; derived classes put
// their own creation work in OnAwake, which runs after registration.

#include <cstddef>

#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace game {

template <class T>
class ComponentSingleton : public engine::Component {
 public:
  /// The instance registered in the current world, or null (also when no world exists).
  static T* Instance() {
    if (!engine::World::HasCurrent()) return nullptr;
    return In(engine::World::Current());
  }
  /// The instance registered in `world`, or null.
  static T* In(const engine::World& world) { return static_cast<T*>(world.SlotValue(Slot())); }

  /// Called once by the start-up sequence in its fixed order; does nothing unless overridden.
  virtual void Init() {}

  ~ComponentSingleton() override {
    if (self_ && world_->SlotValue(Slot()) == self_) world_->SetSlot(Slot(), nullptr);
  }

 protected:
  /// The creation step: registers this component as T's instance in its world.
  void Awake() final {
    T* self = dynamic_cast<T*>(this);
    self_ = self;  // as a Component; null when this is not a T
    world_ = &GetWorld();
    world_->SetSlot(Slot(), self_);
    OnAwake();
  }
  /// Creation work of the derived class; Instance() is already set.
  virtual void OnAwake() {}

 private:
  static std::size_t Slot() {
    static const std::size_t slot = engine::World::NewSlot();
    return slot;
  }

  engine::Component* self_ = nullptr;
  engine::World* world_ = nullptr;
};

}  // namespace game
