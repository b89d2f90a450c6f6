#pragma once
// Callbacks with an identity.
//
// A Callback<Args...> is a callable plus a key that says *which* callback it is: its target (the
// owner object) and its operation. Two callbacks are equal when their keys are equal, whatever
// the callable inside. The event bus uses the key to find a handler again for unregistering (and
// to tell that a handler registered twice is two entries of the same handler); the scheduler uses
// it for Task::IsTask and TaskComponent::CancelTask(action).
//
// Ways to make one:
//   Callback<>(&obj, &Obj::Method)       target = obj, operation = Method. When Obj is an engine
//                                        object (a component), the target is held weakly: once it
//                                        is destroyed the callback does nothing.
//   Callback<>(&FreeFunction)            no target, operation = the function.
//   Callback<>(owner, opId, callable)    an explicit identity: target `owner` (any pointer, held
//                                        only as a key), operation `opId` (a number chosen by the
//                                        caller); for lambdas that must be found again.
//   Callback<>(callable)                 an anonymous callback: equal only to its own copies.
//
// Callbacks are cheap to copy (the callable is shared) and are called on the game thread only.

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/scene/object.h"

namespace game {

/// Which callback this is: a target and an operation. Compared as a whole.
struct CallbackKey {
  const void* target = nullptr;  // the owner (for engine objects: their object table)
  std::uint64_t targetTag = 0;   // for engine objects: the handle, so a reused address differs
  std::array<std::uintptr_t, 2> operation{};  // member-function or function pointer bits, or an id
  const std::type_info* kind = nullptr;       // the type of `operation`; null for an empty key

  friend bool operator==(const CallbackKey& a, const CallbackKey& b) {
    if (a.kind != b.kind && (!a.kind || !b.kind || *a.kind != *b.kind)) return false;
    return a.target == b.target && a.targetTag == b.targetTag && a.operation == b.operation;
  }
};

namespace detail {

struct AnonymousOperation {};
struct ExplicitOperation {};

std::uint64_t NextAnonymousId();

template <class P>
std::array<std::uintptr_t, 2> PointerBits(P p) {
  static_assert(sizeof(P) <= sizeof(std::array<std::uintptr_t, 2>),
                "operation pointer does not fit the callback key");
  std::array<std::uintptr_t, 2> bits{};
  std::memcpy(bits.data(), &p, sizeof(P));
  return bits;
}

template <class T>
void SetTarget(CallbackKey& key, T* target) {
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    key.target = &target->Table();
    const engine::Handle h = target->GetHandle();
    key.targetTag = (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
  } else {
    key.target = target;
  }
}

}  // namespace detail

template <class... Args>
class Callback {
 public:
  Callback() = default;

  /// A member function of `target`. Engine objects are held weakly.
  template <class T, class M>
  requires std::is_member_function_pointer_v<M> Callback(T* target, M method) {
    assert(target && method && "a bound callback needs a target and an operation");
    detail::SetTarget(key_, target);
    key_.operation = detail::PointerBits(method);
    key_.kind = &typeid(M);
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      engine::Ref<T> ref(target);
      fn_ = std::make_shared<Fn>([ref, method](Args... args) {
        if (T* t = ref.Get()) (t->*method)(std::forward<Args>(args)...);
      });
    } else {
      fn_ = std::make_shared<Fn>(
          [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); });
    }
  }

  /// A plain function; its identity is the function.
  template <class R, class... P>
  Callback(R (*function)(P...)) {  // NOLINT: implicit, like a function pointer
    assert(function && "a callback needs a function");
    key_.operation = detail::PointerBits(function);
    key_.kind = &typeid(function);
    fn_ = std::make_shared<Fn>([function](Args... args) { function(std::forward<Args>(args)...); });
  }

  /// Any callable under an explicit identity: `owner` and `operationId` make the key.
  template <class F>
  requires std::is_invocable_v<F&, Args...> Callback(const void* owner, std::uintptr_t operationId,
                                                     F&& callable) {
    key_.target = owner;
    key_.operation = {operationId, 0};
    key_.kind = &typeid(detail::ExplicitOperation);
    fn_ = std::make_shared<Fn>(std::forward<F>(callable));
  }

  /// Any other callable (a lambda): anonymous, equal only to its own copies.
  template <class F>
  requires(std::is_invocable_v<F&, Args...> && !std::is_pointer_v<std::decay_t<F>> &&
           !std::is_same_v<std::decay_t<F>, Callback>)
      Callback(F&& callable) {  // NOLINT: implicit, so a lambda can be passed where a callback goes
    key_.operation = {static_cast<std::uintptr_t>(detail::NextAnonymousId()), 0};
    key_.kind = &typeid(detail::AnonymousOperation);
    fn_ = std::make_shared<Fn>(std::forward<F>(callable));
  }

  /// Calls the callable; an empty callback must not be called.
  void operator()(Args... args) const {
    assert(fn_ && "calling an empty callback");
    (*fn_)(std::forward<Args>(args)...);
  }

  bool IsEmpty() const { return fn_ == nullptr; }
  explicit operator bool() const { return fn_ != nullptr; }
  const CallbackKey& Key() const { return key_; }

  /// Same target and same operation.
  friend bool operator==(const Callback& a, const Callback& b) { return a.key_ == b.key_; }

 private:
  using Fn = std::function<void(Args...)>;
  std::shared_ptr<const Fn> fn_;
  CallbackKey key_;
};

/// A callback without arguments: task actions, FrameTickEvent subscribers.
using Action = Callback<>;

}  // namespace game
