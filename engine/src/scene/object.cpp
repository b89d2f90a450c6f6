/*
 * Gives each object a handle of slot index and generation, so a handle kept after the object's
 * death differs from that of its successor in the same slot.
 */
#include "engine/scene/object.h"

#include "engine/scene/world.h"

namespace engine {

Handle ObjectTable::Add(Object* object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].object = object;
  return {index, slots_[index].generation};
}

void ObjectTable::Remove(Handle h) {
  if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
  Slot& s = slots_[h.index];
  s.object = nullptr;
  // After handle {3, 7} is removed, slot 3 issues {3, 8}; a wrap skips generation 0.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

Object::Object(World& world)
    : world_(&world), table_(&world.Objects()), handle_(world.Objects().Add(this)) {}

Object::~Object() { table_->Remove(handle_); }

}  // namespace engine
