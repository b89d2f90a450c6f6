#pragma once
// Engine objects and the weak references to them.
//
// Every scene object and component is an Object registered in its world's ObjectTable under a
// generational handle. A Ref<T> holds the handle, not the pointer: once the object is destroyed
// (at the end of the frame it was destroyed in) the slot's generation moves on and every Ref to
// it resolves to null. Tweens, tasks, pools and callbacks keep Refs, so a destroyed target fails
// safe instead of touching freed memory. A Ref must not outlive the world it came from.

#include <cassert>
#include <cstdint>
#include <vector>

namespace engine {

class World;

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation: the default handle is null
  bool IsNull() const { return generation == 0; }
  friend bool operator==(Handle, Handle) = default;
};

class Object;

/// Generational slot table. Slots are reused; generations make stale handles resolve to null.
class ObjectTable {
 public:
  Handle Add(Object* object);
  void Remove(Handle handle);
  Object* Resolve(Handle h) const {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }
  std::size_t LiveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  Handle GetHandle() const { return handle_; }
  World& GetWorld() const { return *world_; }
  const ObjectTable& Table() const { return *table_; }

 protected:
  explicit Object(World& world);

 private:
  World* world_;
  ObjectTable* table_;
  Handle handle_;
};

/// Weak reference to an Object of type T (T derives from Object).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object);  // NOLINT: implicit from a live pointer, like a smart pointer
  Ref(T& object) : Ref(&object) {}

  /// The object, or null once it has been destroyed.
  T* Get() const;
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferencing a destroyed object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNull() const { return handle_.IsNull(); }
  Handle GetHandle() const { return handle_; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

 private:
  const ObjectTable* table_ = nullptr;
  Handle handle_;
};

template <class T>
Ref<T>::Ref(T* object) {
  if (object) {
    table_ = &object->Table();
    handle_ = object->GetHandle();
  }
}

template <class T>
T* Ref<T>::Get() const {
  return table_ ? static_cast<T*>(table_->Resolve(handle_)) : nullptr;
}

}  // namespace engine
