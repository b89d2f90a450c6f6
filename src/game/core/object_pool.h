#pragma once
// Reuse of short-lived objects (sound players, effects), grouped by object name.
//
// Each name has a first-in first-out queue of deactivated objects. The pool owns the queued
// objects until it hands them out; it never destroys them and has no size limit. Objects are
// grouped only by name, so two templates with the same name share a queue. A queued object
// that something else destroyed (a scene unload) is skipped, never handed out.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "game/core/component_singleton.h"

namespace game {

class ObjectPool : public ComponentSingleton<ObjectPool> {
 public:
  /// The oldest queued object named like `go`, activated; otherwise a new copy of `go` named
  /// exactly go.name (so its Recycle lands in this queue), activated, without a parent.
  engine::SceneObject& Allocate(const engine::Template& go);
  /// Deactivates `go` and appends it to the queue of its name.
  void Recycle(engine::SceneObject& go);

  /// Queued objects under `name` (including any destroyed since they were queued).
  std::size_t QueuedCount(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::deque<engine::Ref<engine::SceneObject>>> pools_;
};

}  // namespace game
