/*
 * Hands out deactivated objects again by name. Recycle switches an object off and queues it under
 * its own name; Allocate takes from the queue of the template's name and instantiates only when no
 * usable object is left there.
 */
#include "game/core/object_pool.h"

#include "engine/scene/world.h"

namespace game {

engine::SceneObject& ObjectPool::Allocate(const engine::Template& go) {
  if (auto it = pools_.find(go.name); it != pools_.end()) {
    auto& queue = it->second;
    while (!queue.empty()) {
      engine::Ref<engine::SceneObject> ref = queue.front();
      // Popped before the check, so dead entries leave the queue for good.
      queue.pop_front();
      if (engine::SceneObject* obj = ref.Get(); obj && !obj->IsDestroyPending()) {
        obj->SetActive(true);
        return *obj;
      }
    }
  }
  // Named exactly like the template (not a "(copy)" name), so Recycle finds this queue.
  engine::SceneObject& copy = GetWorld().Instantiate(go, false);
  copy.SetActive(true);
  return copy;
}

void ObjectPool::Recycle(engine::SceneObject& go) {
  auto& queue = pools_[go.Name()];
  go.SetActive(false);
  queue.emplace_back(go);
}

std::size_t ObjectPool::QueuedCount(std::string_view name) const {
  auto it = pools_.find(std::string(name));
  return it == pools_.end() ? 0 : it->second.size();
}

}  // namespace game
